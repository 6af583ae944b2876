<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="it">
<context>
    <name>AppName</name>
    <message>
        <source>Terminale</source>
        <translation>Terminal</translation>
    </message>
    <message>
        <source>Server di sviluppo</source>
        <translation>Development server</translation>
    </message>
    <message>
        <source>Docker / macchina virtuale</source>
        <translation>Docker / virtual machine</translation>
    </message>
    <message>
        <source>Gradle (build Android)</source>
        <translation>Gradle (Android build)</translation>
    </message>
    <message>
        <source>Simulatore iOS</source>
        <translation>iOS Simulator</translation>
    </message>
    <message>
        <source>Emulatore Android</source>
        <translation>Android Emulator</translation>
    </message>
    <message>
        <source>macOS (grafica)</source>
        <translation>macOS (graphics)</translation>
    </message>
    <message>
        <source>Linux (grafica)</source>
        <translation>Linux (graphics)</translation>
    </message>
    <message>
        <source>sessioni AI</source>
        <translation>AI sessions</translation>
    </message>
</context>
<context>
    <name>AppRow</name>
    <message>
        <source>in pausa</source>
        <translation>paused</translation>
    </message>
    <message>
        <source>bloccato?</source>
        <translation>stuck?</translation>
    </message>
    <message>
        <source>inattivo</source>
        <translation>idle</translation>
    </message>
    <message>
        <source>avviato da %1</source>
        <translation>started by %1</translation>
    </message>
    <message>
        <source>acceso da %1</source>
        <translation>running for %1</translation>
    </message>
    <message>
        <source>porte %1</source>
        <translation>ports %1</translation>
    </message>
    <message>
        <source>Chiudi</source>
        <translation>Quit</translation>
    </message>
    <message>
        <source>Forza chiusura</source>
        <translation>Force quit</translation>
    </message>
    <message>
        <source>Riprendi</source>
        <translation>Resume</translation>
    </message>
    <message>
        <source>Metti in pausa</source>
        <translation>Pause</translation>
    </message>
    <message numerus="yes">
        <source>%n processi</source>
        <translation>
            <numerusform>%n process</numerusform>
            <numerusform>%n processes</numerusform>
        </translation>
    </message>
    <message>
        <source>acceso da meno di un minuto</source>
        <translation>running for less than a minute</translation>
    </message>
    <message>
        <source>È Zoradoza stesso: si chiude con Esci da Zoradoza.</source>
        <translation>This is Zoradoza itself: quit it with Quit Zoradoza.</translation>
    </message>
    <message>
        <source>Fa parte del sistema: chiuderlo o fermarlo bloccherebbe il %1.</source>
        <translation>Part of the system: quitting or pausing it would stop the %1.</translation>
    </message>
    <message>
        <source>Non si sa da quale programma parte.</source>
        <translation>The program it runs from is not known.</translation>
    </message>
</context>
<context>
    <name>Catalog</name>
    <message>
        <source>una stringa</source>
        <translation>a string</translation>
    </message>
    <message>
        <source>una stringa o un oggetto di stringhe per lingua</source>
        <translation>a string or an object of strings by language</translation>
    </message>
    <message>
        <source>una lista di stringhe</source>
        <translation>a list of strings</translation>
    </message>
    <message>
        <source>true o false</source>
        <translation>true or false</translation>
    </message>
    <message>
        <source>un numero intero</source>
        <translation>a whole number</translation>
    </message>
    <message>
        <source>una lista di voci</source>
        <translation>a list of entries</translation>
    </message>
    <message>
        <source>una lista di oggetti</source>
        <translation>a list of objects</translation>
    </message>
    <message>
        <source>catalogo: &quot;%1&quot; deve essere %2</source>
        <translation>catalog: &quot;%1&quot; must be %2</translation>
    </message>
    <message>
        <source>catalogo: la voce &quot;%1&quot; nomina un percorso fuori dalla home: &quot;%2&quot;</source>
        <translation>catalog: the entry &quot;%1&quot; names a path outside the home: &quot;%2&quot;</translation>
    </message>
    <message>
        <source>catalogo: &quot;projectRoots&quot; nomina un percorso fuori dalla home: &quot;%1&quot;</source>
        <translation>catalog: &quot;projectRoots&quot; names a path outside the home: &quot;%1&quot;</translation>
    </message>
    <message>
        <source>catalogo: rischio sconosciuto &quot;%1&quot;</source>
        <translation>catalog: unknown risk &quot;%1&quot;</translation>
    </message>
    <message>
        <source>catalogo: JSON non valido (%1)</source>
        <translation>catalog: invalid JSON (%1)</translation>
    </message>
    <message>
        <source>catalogo: deve essere un oggetto JSON</source>
        <translation>catalog: must be a JSON object</translation>
    </message>
    <message>
        <source>catalogo: non riesco a leggere %1 (%2)</source>
        <translation>catalog: cannot read %1 (%2)</translation>
    </message>
    <message>
        <source>catalogo: la voce &quot;%1&quot; non ha &quot;kind&quot;</source>
        <translation>catalog: the entry &quot;%1&quot; has no &quot;kind&quot;</translation>
    </message>
</context>
<context>
    <name>CavrillonCard</name>
    <message>
        <source>E il telefono è pieno?</source>
        <translation>Is your phone full too?</translation>
    </message>
    <message>
        <source>Cavrillon ti mostra cosa riempie il telefono e ti aiuta a liberarlo senza rischi.</source>
        <translation>Cavrillon shows what fills your phone and helps you free it up safely.</translation>
    </message>
</context>
<context>
    <name>Cleaning</name>
    <message>
        <source>non posso leggere %1: accesso negato</source>
        <translation>can&apos;t read %1: access denied</translation>
    </message>
    <message>
        <source>il runtime non ha un identificativo</source>
        <translation>the runtime has no identifier</translation>
    </message>
    <message>
        <source>docker non c&apos;è più</source>
        <translation>docker is no longer there</translation>
    </message>
    <message>
        <source>il progetto è tornato attivo dopo l&apos;analisi</source>
        <translation>the project became active again after the scan</translation>
    </message>
    <message>
        <source>è una cartella protetta</source>
        <translation>is a protected folder</translation>
    </message>
    <message>
        <source>il nome di una cartella del percorso non è UTF-8 valido</source>
        <translation>the name of a folder on its path is not valid UTF-8</translation>
    </message>
    <message>
        <source>l&apos;analisi non ha registrato che cosa fosse</source>
        <translation>the scan didn&apos;t record what it was</translation>
    </message>
    <message>
        <source>è cambiato dopo l&apos;analisi</source>
        <translation>changed after the scan</translation>
    </message>
    <message>
        <source>contiene un disco montato, un altro volume o una cartella protetta</source>
        <translation>holds a mounted disk, another volume or a protected folder</translation>
    </message>
    <message>
        <source>%1 è nel Cestino come %2</source>
        <translation>%1 is in the Trash as %2</translation>
    </message>
    <message>
        <source>al posto di %1 c&apos;era un altro oggetto, ora nel Cestino come %2</source>
        <translation>another object had taken the place of %1, and is now in the Trash as %2</translation>
    </message>
    <message>
        <source>%1 è al suo posto</source>
        <translation>%1 is where it was</translation>
    </message>
    <message>
        <source>Cestino non utilizzabile (%1): è dentro una cartella protetta</source>
        <translation>Trash not usable (%1): it is inside a protected folder</translation>
    </message>
    <message>
        <source>un worktree è una sola cartella</source>
        <translation>a worktree is a single folder</translation>
    </message>
    <message>
        <source>il worktree ha lavoro non salvato o non ancora unito</source>
        <translation>the worktree has unsaved or unmerged work</translation>
    </message>
    <message>
        <source>git non trova i dati del worktree</source>
        <translation>git can&apos;t find the worktree&apos;s data</translation>
    </message>
    <message>
        <source>è uscito con il codice %1</source>
        <translation>exited with code %1</translation>
    </message>
    <message>
        <source>non è più quello che avevi visto: una cartella del percorso è cambiata o è un collegamento</source>
        <translation>is no longer what you saw: a folder on its path changed or is a link</translation>
    </message>
    <message>
        <source>non è più quello che avevi visto</source>
        <translation>is no longer what you saw</translation>
    </message>
    <message>
        <source>è cambiato da quando l&apos;hai visto</source>
        <translation>changed since you looked</translation>
    </message>
    <message>
        <source>non posso esaminare %1: %2</source>
        <translation>cannot examine %1: %2</translation>
    </message>
    <message>
        <source>%1 ha un nome che non è UTF-8 valido: non lo tocco</source>
        <translation>%1 has a name that is not valid UTF-8: left alone</translation>
    </message>
    <message>
        <source>il nome della tua cartella home non è UTF-8 valido: non la analizzo, per non scambiarla con una cartella dal nome simile</source>
        <translation>the name of your home folder is not valid UTF-8: it is not scanned, so that no folder with a similar name is taken for it</translation>
    </message>
</context>
<context>
    <name>Cleanup</name>
    <message>
        <source>si rigenera</source>
        <translation>rebuilds itself</translation>
    </message>
    <message>
        <source>da valutare</source>
        <translation>check first</translation>
    </message>
    <message>
        <source>dati tuoi</source>
        <translation>your data</translation>
    </message>
    <message>
        <source>solo segnalato</source>
        <translation>report only</translation>
    </message>
    <message>
        <source>Niente da pulire: bel lavoro.</source>
        <translation>Nothing to clean up. Nice work.</translation>
    </message>
    <message>
        <source>Totale: %1 reali</source>
        <translation>Total: %1 real</translation>
    </message>
    <message>
        <source>Nota: %1</source>
        <translation>Note: %1</translation>
    </message>
    <message>
        <source>i simulatori non disponibili</source>
        <translation>unavailable simulators</translation>
    </message>
    <message>
        <source>i runtime dei simulatori</source>
        <translation>simulator runtimes</translation>
    </message>
    <message>
        <source>i dati inutilizzati di Docker</source>
        <translation>Docker&apos;s unused data</translation>
    </message>
    <message>
        <source> e </source>
        <translation> and </translation>
    </message>
    <message numerus="yes">
        <source>Niente da pulire: nessuno dei %n tipi di dati che cerco (cache, build e dipendenze dei progetti, dati degli strumenti) occupa spazio nella tua home.</source>
        <translation>
            <numerusform>Nothing to clean: the %n kind of data I look for (caches, project builds and dependencies, tool data) takes no space in your home.</numerusform>
            <numerusform>Nothing to clean: none of the %n kinds of data I look for (caches, project builds and dependencies, tool data) takes any space in your home.</numerusform>
        </translation>
    </message>
    <message>
        <source>I file vanno nel Cestino: puoi recuperarli finché non lo svuoti.</source>
        <translation>Files go to the Trash: you can get them back until you empty it.</translation>
    </message>
    <message>
        <source>%1 vengono rimossi con i loro comandi: non passano dal Cestino e non si recuperano.</source>
        <translation>%1 are removed with their own commands: they skip the Trash and cannot be recovered.</translation>
    </message>
    <message>
        <source>Liberati %1.</source>
        <translation>%1 freed.</translation>
    </message>
    <message>
        <source>Niente è stato pulito.</source>
        <translation>Nothing was cleaned.</translation>
    </message>
    <message>
        <source>Non toccati: %1.</source>
        <translation>Not touched: %1.</translation>
    </message>
    <message>
        <source> (+ %1 condivisi con file fuori)</source>
        <translation> (+ %1 shared with files outside)</translation>
    </message>
    <message>
        <source>%1 spostati nel Cestino: si liberano quando lo svuoti.</source>
        <translation>%1 moved to the Trash: freed when you empty it.</translation>
    </message>
    <message>
        <source>Non rimessi a posto: %1.</source>
        <translation>Not put back: %1.</translation>
    </message>
    <message>
        <source>%1 condivisi con file fuori: svuotare il Cestino non li libera.</source>
        <translation>%1 shared with files outside: emptying the Trash will not free it.</translation>
    </message>
    <message>
        <source>Sposta nel Cestino · %1</source>
        <translation>Move to Trash · %1</translation>
    </message>
    <message>
        <source>Pulisci · libererai %1</source>
        <translation>Clean · frees %1</translation>
    </message>
    <message>
        <source>Pulisci · %1 subito, %2 nel Cestino</source>
        <translation>Clean · %1 now, %2 to the Trash</translation>
    </message>
    <message>
        <source>%1 nel Cestino: liberati quando lo svuoti</source>
        <translation>%1 to the Trash: freed when you empty it</translation>
    </message>
    <message>
        <source>Libererai %1</source>
        <translation>You will free %1</translation>
    </message>
    <message>
        <source>Libererai %1 subito e %2 quando svuoti il Cestino</source>
        <translation>You will free %1 now and %2 when you empty the Trash</translation>
    </message>
    <message>
        <source>Non lo tocco: %1</source>
        <translation>Left alone: %1</translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>la diagnosi di questa macchina: verdetto, app e problemi</source>
        <translation>this machine&apos;s diagnosis: verdict, apps and problems</translation>
    </message>
    <message>
        <source>il disco: cartelle che crescono, previsione, dati di sistema</source>
        <translation>the disk: growing folders, forecast, system data</translation>
    </message>
    <message>
        <source>cosa parte da solo all&apos;accensione e quanto pesa adesso</source>
        <translation>what starts by itself at login and what it costs now</translation>
    </message>
    <message>
        <source>cosa posso cancellare: i candidati alla pulizia con le dimensioni reali</source>
        <translation>what can I delete: cleanup candidates with their real sizes</translation>
    </message>
    <message>
        <source>Zoradoza: perché è lento?

Comandi senza finestra:</source>
        <translation>Zoradoza: why is it slow?

Commands without a window:</translation>
    </message>
    <message>
        <source>Scrive il risultato di un comando in JSON.</source>
        <translation>Writes a command&apos;s result as JSON.</translation>
    </message>
    <message>
        <source>Legge la macchina come macos (gli strumenti di sistema) o linux (/proc).</source>
        <translation>Reads the machine as macos (the system tools) or linux (/proc).</translation>
    </message>
    <message>
        <source>Avvia gli strumenti di sistema da DIR (/bin/ps diventa DIR/bin/ps).</source>
        <translation>Runs the system tools from DIR (/bin/ps becomes DIR/bin/ps).</translation>
    </message>
    <message>
        <source>Con cleanup: usa il catalogo FILE invece di quello della piattaforma.</source>
        <translation>With cleanup: uses the catalog FILE instead of the platform&apos;s.</translation>
    </message>
    <message>
        <source>Parte con la finestra nascosta.</source>
        <translation>Starts with the window hidden.</translation>
    </message>
    <message>
        <source>Salva l&apos;immagine della finestra in FILE ed esce.</source>
        <translation>Saves a picture of the window to FILE and quits.</translation>
    </message>
    <message>
        <source>Letture da attendere prima dell&apos;immagine (5).</source>
        <translation>Readings to wait for before the picture (5).</translation>
    </message>
    <message>
        <source>Mostra questo aiuto.</source>
        <translation>Shows this help.</translation>
    </message>
    <message>
        <source>comando</source>
        <translation>command</translation>
    </message>
    <message>
        <source>Un comando senza finestra.</source>
        <translation>A command without a window.</translation>
    </message>
    <message>
        <source>[comando]</source>
        <translation>[command]</translation>
    </message>
    <message>
        <source>comando sconosciuto: %1</source>
        <translation>unknown command: %1</translation>
    </message>
    <message>
        <source>--platform vuole macos o linux, non %1</source>
        <translation>--platform takes macos or linux, not %1</translation>
    </message>
    <message>
        <source>--readings vuole un numero da 1 in su, non %1</source>
        <translation>--readings takes a number from 1 up, not %1</translation>
    </message>
    <message>
        <source>--catalog vale solo con cleanup</source>
        <translation>--catalog works only with cleanup</translation>
    </message>
    <message>
        <source>--json vale solo con un comando</source>
        <translation>--json works only with a command</translation>
    </message>
    <message>
        <source>--hidden, --screenshot e --tab valgono solo per la finestra</source>
        <translation>--hidden, --screenshot and --tab work only with the window</translation>
    </message>
    <message>
        <source>una lettura nel formato di testo di Prometheus</source>
        <translation>one reading in Prometheus text format</translation>
    </message>
    <message>
        <source>se parte all&apos;accesso; on o off lo accende o lo spegne</source>
        <translation>whether it starts at login; on or off switches it</translation>
    </message>
    <message>
        <source>Riscrive DIR/zoradoza.prom dopo ogni lettura, per il textfile collector di node_exporter.</source>
        <translation>Rewrites DIR/zoradoza.prom after every reading, for node_exporter&apos;s textfile collector.</translation>
    </message>
    <message>
        <source>%1 vuole %2, non %3</source>
        <translation>%1 takes %2, not %3</translation>
    </message>
    <message>
        <source>--metrics-dir vale solo per la finestra</source>
        <translation>--metrics-dir only applies to the window</translation>
    </message>
    <message>
        <source>%1 o %2</source>
        <translation>%1 or %2</translation>
    </message>
    <message>
        <source>argomento sconosciuto: %1</source>
        <translation>unknown argument: %1</translation>
    </message>
    <message>
        <source>Apre la finestra sulla scheda N, da 0 (%1) a %2 (%3).</source>
        <translation>Opens the window on tab N, from 0 (%1) to %2 (%3).</translation>
    </message>
    <message>
        <source>--tab vuole un numero da 0 a %1, non %2</source>
        <translation>--tab takes a number from 0 to %1, not %2</translation>
    </message>
</context>
<context>
    <name>CpuTab</name>
    <message>
        <source>Processi</source>
        <translation>Processes</translation>
    </message>
    <message>
        <source>in esecuzione</source>
        <translation>running</translation>
    </message>
    <message>
        <source>%1: CPU al massimo da più di 30 minuti, potrebbe essere bloccato.</source>
        <translation>%1: CPU at full for over 30 minutes, may be stuck.</translation>
    </message>
    <message>
        <source>Un carico pari al numero di core vuol dire processore pieno, ma senza code.</source>
        <translation>A load equal to the number of cores means a full processor, with nothing waiting.</translation>
    </message>
    <message numerus="yes">
        <source>carico %1 su %n core</source>
        <translation>
            <numerusform>load %1 on %n core</numerusform>
            <numerusform>load %1 on %n cores</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>DiskReport</name>
    <message>
        <source>Disco: %1 liberi su %2</source>
        <translation>Disk: %1 free of %2</translation>
    </message>
    <message>
        <source>CARTELLE CHE CRESCONO DI NASCOSTO</source>
        <translation>FOLDERS THAT GROW UNNOTICED</translation>
    </message>
    <message>
        <source>COSA CRESCE DI PIÙ</source>
        <translation>WHAT GROWS THE MOST</translation>
    </message>
    <message>
        <source>Le cartelle vengono misurate ogni 6 ore.</source>
        <translation>Folders are measured every 6 hours.</translation>
    </message>
    <message>
        <source>DATI DI SISTEMA</source>
        <translation>SYSTEM DATA</translation>
    </message>
    <message>
        <source>SNAPSHOT LOCALI</source>
        <translation>LOCAL SNAPSHOTS</translation>
    </message>
    <message>
        <source>gestito da macOS</source>
        <translation>managed by macOS</translation>
    </message>
    <message>
        <source>Nessuno snapshot locale.</source>
        <translation>No local snapshots.</translation>
    </message>
    <message>
        <source>Nessuna delle cartelle che tengo d&apos;occhio esiste ancora.</source>
        <translation>None of the folders I watch exists yet.</translation>
    </message>
</context>
<context>
    <name>DiskTab</name>
    <message>
        <source>misuro…</source>
        <translation>measuring…</translation>
    </message>
</context>
<context>
    <name>Engine</name>
    <message>
        <source>il motore ha risposto %1</source>
        <translation>the engine answered %1</translation>
    </message>
    <message>
        <source>elenco dei container non valido</source>
        <translation>invalid container list</translation>
    </message>
    <message>
        <source>container sconosciuto: %1</source>
        <translation>unknown container: %1</translation>
    </message>
    <message>
        <source>il motore dei container non risponde</source>
        <translation>the container engine does not answer</translation>
    </message>
    <message>
        <source>risposta del motore troppo grande (oltre %1 byte)</source>
        <translation>engine answer too large (over %1 bytes)</translation>
    </message>
    <message>
        <source>risposta del motore non valida: %1</source>
        <translation>invalid engine answer: %1</translation>
    </message>
    <message>
        <source>il motore non ha risposto in tempo</source>
        <translation>the engine did not answer in time</translation>
    </message>
    <message>
        <source>il motore ha chiuso la connessione senza rispondere</source>
        <translation>the engine closed the connection without answering</translation>
    </message>
    <message>
        <source>lunghezza di un blocco</source>
        <translation>chunk length</translation>
    </message>
    <message>
        <source>fine di un blocco</source>
        <translation>chunk end</translation>
    </message>
    <message>
        <source>intestazione</source>
        <translation>header</translation>
    </message>
    <message>
        <source>riga di stato</source>
        <translation>status line</translation>
    </message>
    <message>
        <source>Content-Length</source>
        <translation>Content-Length</translation>
    </message>
    <message>
        <source>risposta interrotta</source>
        <translation>answer cut short</translation>
    </message>
</context>
<context>
    <name>Findings</name>
    <message>
        <source>%1 è bloccato</source>
        <translation>%1 has been stuck</translation>
    </message>
    <message numerus="yes">
        <source>%n %1 sono bloccati</source>
        <translation>
            <numerusform>%n %1 has been stuck</numerusform>
            <numerusform>%n %1 have been stuck</numerusform>
        </translation>
    </message>
    <message>
        <source>, avviati da %1</source>
        <translation>, started by %1</translation>
    </message>
    <message>
        <source>%1 da %2 con la CPU al massimo%3. Un test o una build di solito dura pochi minuti.</source>
        <translation>%1 for %2 with the CPU at full%3. A test or build usually takes a few minutes.</translation>
    </message>
    <message>
        <source>Chiudi</source>
        <translation>Quit</translation>
    </message>
    <message>
        <source>%1 tiene occupati %2 ma non fa niente da %3.</source>
        <translation>%1 is holding %2 but has done nothing for %3.</translation>
    </message>
    <message numerus="yes">
        <source>%n simulatori</source>
        <translation>
            <numerusform>%n simulator</numerusform>
            <numerusform>%n simulators</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n build</source>
        <translation>
            <numerusform>%n build</numerusform>
            <numerusform>%n builds</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 accesi insieme, avviati da %2. Probabilmente ne serve uno.</source>
        <translation>%1 running at once, started by %2. You probably need only one.</translation>
    </message>
    <message>
        <source>%1 accese insieme, avviati da %2. Probabilmente ne serve uno.</source>
        <translation>%1 running at once, started by %2. You probably need only one.</translation>
    </message>
    <message>
        <source> e </source>
        <translation> and </translation>
    </message>
    <message>
        <source>Chiudi tutti</source>
        <translation>Quit all</translation>
    </message>
    <message>
        <source> (avviata da %1)</source>
        <translation> (started by %1)</translation>
    </message>
    <message>
        <source>Una shell aspetta in loop da %1%2: forse aspetta qualcosa che non arriverà.</source>
        <translation>A shell has been waiting in a loop for %1%2: it may be waiting for something that will never come.</translation>
    </message>
    <message>
        <source> Chiudere %1 aiuta.</source>
        <translation> Quitting %1 will help.</translation>
    </message>
    <message>
        <source>Libera la RAM</source>
        <translation>Free up RAM</translation>
    </message>
    <message>
        <source>Swap al %1%: %2 di memoria stanno su disco.%3</source>
        <translation>Swap at %1%: %2 of memory is on disk.%3</translation>
    </message>
    <message>
        <source>Lo swap continua a crescere: +%1 di recente.%2</source>
        <translation>Swap keeps growing: +%1 recently.%2</translation>
    </message>
    <message>
        <source> su %1</source>
        <translation> on %1</translation>
    </message>
    <message>
        <source>Un server di sviluppo è acceso da %1%2. Te ne sei dimenticato?</source>
        <translation>A development server has been running for %1%2. Did you forget it?</translation>
    </message>
    <message>
        <source>Il container %1 tiene occupato almeno un core da %2. Se non sta lavorando per te, fermalo.</source>
        <translation>The container %1 has kept at least one core busy for %2. If it isn&apos;t working for you, stop it.</translation>
    </message>
    <message>
        <source>%1 continua a crescere: da %2 a %3 in %4. Probabilmente perde memoria: riavviare l&apos;app la libera.</source>
        <translation>%1 keeps growing: from %2 to %3 in %4. It&apos;s probably leaking memory: restarting the app frees it.</translation>
    </message>
    <message>
        <source>la shell in loop</source>
        <translation>the looping shell</translation>
    </message>
    <message>
        <source>Swap all&apos;%1%: %2 di memoria stanno su disco.%3</source>
        <translation>Swap at %1%: %2 of memory sit on disk.%3</translation>
    </message>
</context>
<context>
    <name>Folders</name>
    <message>
        <source>Xcode DerivedData</source>
        <translation>Xcode DerivedData</translation>
    </message>
    <message>
        <source>Simulatori iOS</source>
        <translation>iOS Simulators</translation>
    </message>
    <message>
        <source>Cache di Gradle</source>
        <translation>Gradle cache</translation>
    </message>
    <message>
        <source>Cache di npm</source>
        <translation>npm cache</translation>
    </message>
    <message>
        <source>Cache delle app</source>
        <translation>App caches</translation>
    </message>
    <message>
        <source>Download</source>
        <translation>Downloads</translation>
    </message>
    <message>
        <source>Cestino</source>
        <translation>Trash</translation>
    </message>
    <message>
        <source>Cache di Maven</source>
        <translation>Maven cache</translation>
    </message>
    <message>
        <source>Cache di Cargo</source>
        <translation>Cargo cache</translation>
    </message>
    <message>
        <source>Moduli Go</source>
        <translation>Go modules</translation>
    </message>
    <message>
        <source>Android SDK</source>
        <translation>Android SDK</translation>
    </message>
    <message>
        <source>Scegli una cartella da tenere d&apos;occhio</source>
        <translation>Choose a folder to keep an eye on</translation>
    </message>
</context>
<context>
    <name>Forecast</name>
    <message>
        <source>Sto raccogliendo i dati: la previsione arriva dopo qualche ora di utilizzo.</source>
        <translation>Collecting data: the forecast comes after a few hours of use.</translation>
    </message>
    <message>
        <source>Il disco non sta crescendo.</source>
        <translation>The disk is not growing.</translation>
    </message>
    <message>
        <source>%1%2 al giorno</source>
        <translation>%1%2 a day</translation>
    </message>
    <message numerus="yes">
        <source>Al ritmo attuale (+%1 al giorno) il disco sarà pieno tra %n giorni.</source>
        <translation>
            <numerusform>At the current rate (+%1 a day) the disk will be full in %n day.</numerusform>
            <numerusform>At the current rate (+%1 a day) the disk will be full in %n days.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>Format</name>
    <message>
        <source>un&apos;ora</source>
        <translation>an hour</translation>
    </message>
    <message numerus="yes">
        <source>%n giorni</source>
        <translation>
            <numerusform>%n day</numerusform>
            <numerusform>%n days</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n minuti</source>
        <translation>
            <numerusform>%n minute</numerusform>
            <numerusform>%n minutes</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n ore</source>
        <translation>
            <numerusform>%n hour</numerusform>
            <numerusform>%n hours</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>History</name>
    <message>
        <source>%1: non si scrive (%2)</source>
        <translation>%1: cannot be written (%2)</translation>
    </message>
</context>
<context>
    <name>LoginItem</name>
    <message>
        <source>Avvia Zoradoza nascosto all&apos;accesso</source>
        <translation>Start Zoradoza hidden at login</translation>
    </message>
    <message>
        <source>non riesco a leggere %1</source>
        <translation>can&apos;t read %1</translation>
    </message>
    <message>
        <source>non riesco a togliere %1</source>
        <translation>can&apos;t remove %1</translation>
    </message>
    <message>
        <source>non riesco a creare la cartella %1</source>
        <translation>can&apos;t create the folder %1</translation>
    </message>
    <message>
        <source>non riesco a scrivere %1: %2</source>
        <translation>can&apos;t write %1: %2</translation>
    </message>
    <message>
        <source>il sistema non ha accettato: %1</source>
        <translation>the system refused: %1</translation>
    </message>
    <message>
        <source>l&apos;avvio all&apos;accesso richiede macOS 13 o successivo</source>
        <translation>start at login needs macOS 13 or later</translation>
    </message>
</context>
<context>
    <name>Main</name>
    <message>
        <source>avvio all&apos;accesso non riuscito: %1</source>
        <translation>couldn&apos;t switch start at login: %1</translation>
    </message>
    <message>
        <source>analisi della pulizia non riuscita: %1</source>
        <translation>cleanup scan failed: %1</translation>
    </message>
    <message>
        <source>disco non leggibile: %1</source>
        <translation>cannot read the disk: %1</translation>
    </message>
    <message>
        <source>non riesco a salvare %1</source>
        <translation>cannot save %1</translation>
    </message>
    <message>
        <source>Nessun display disponibile: ecco la diagnosi di questa macchina (Zoradoza report).
</source>
        <translation>No display available: here is this machine&apos;s diagnosis (Zoradoza report).
</translation>
    </message>
    <message>
        <source>lettura non riuscita: %1</source>
        <translation>reading failed: %1</translation>
    </message>
    <message>
        <source>elenco di avvio non riuscito: %1</source>
        <translation>startup list failed: %1</translation>
    </message>
    <message>
        <source>non riesco a ricevere i segnali di chiusura: %1</source>
        <translation>cannot receive the quit signals: %1</translation>
    </message>
    <message>
        <source>%1 (la finestra si apre lo stesso, ma un altro avvio non la ritroverà)</source>
        <translation>%1 (the window opens anyway, but another launch will not find it)</translation>
    </message>
</context>
<context>
    <name>Metrics</name>
    <message>
        <source>non riesco a scrivere le metriche in %1: %2</source>
        <translation>can&apos;t write the metrics to %1: %2</translation>
    </message>
    <message>
        <source>non è una cartella (forse un collegamento)</source>
        <translation>not a folder (perhaps a link)</translation>
    </message>
    <message>
        <source>la cartella appartiene a un altro utente</source>
        <translation>the folder belongs to another user</translation>
    </message>
</context>
<context>
    <name>Overview</name>
    <message>
        <source>Tutto ok</source>
        <translation>All good</translation>
    </message>
    <message>
        <source>Collo di bottiglia: %1</source>
        <translation>Bottleneck: %1</translation>
    </message>
    <message>
        <source>su %1</source>
        <translation>of %1</translation>
    </message>
    <message>
        <source>carico %1</source>
        <translation>load %1</translation>
    </message>
    <message>
        <source>Disco libero</source>
        <translation>Free disk</translation>
    </message>
    <message>
        <source>memoria</source>
        <translation>memory</translation>
    </message>
    <message>
        <source>processore</source>
        <translation>processor</translation>
    </message>
    <message>
        <source>disco</source>
        <translation>disk</translation>
    </message>
    <message>
        <source>attesa %1</source>
        <translation>waiting %1</translation>
    </message>
    <message>
        <source>sovraccarico: attesa %1</source>
        <translation>overloaded: waiting %1</translation>
    </message>
</context>
<context>
    <name>PrivateFolder</name>
    <message>
        <source>%1: non si crea come cartella privata (%2)</source>
        <translation>%1: cannot be made a private folder (%2)</translation>
    </message>
</context>
<context>
    <name>RamTab</name>
    <message>
        <source>Usata dalle app</source>
        <translation>Used by apps</translation>
    </message>
    <message>
        <source>su %1 di RAM</source>
        <translation>of %1 RAM</translation>
    </message>
    <message>
        <source>Lo swap è memoria finita su disco: è molto più lenta della RAM. Chiudi le app inattive per farla tornare indietro.</source>
        <translation>Swap is memory moved to disk, and it is much slower than RAM. Quit idle apps to bring it back.</translation>
    </message>
    <message>
        <source>La memoria è in ordine.</source>
        <translation>Memory is fine.</translation>
    </message>
</context>
<context>
    <name>Report</name>
    <message>
        <source>I 5 CHE PESANO DI PIÙ</source>
        <translation>THE 5 HEAVIEST</translation>
    </message>
    <message>
        <source>avviato da %1</source>
        <translation>started by %1</translation>
    </message>
    <message>
        <source>DA CONTROLLARE</source>
        <translation>WORTH A LOOK</translation>
    </message>
    <message>
        <source>container %1</source>
        <translation>container %1</translation>
    </message>
    <message>
        <source>processore</source>
        <translation>processor</translation>
    </message>
    <message>
        <source>memoria</source>
        <translation>memory</translation>
    </message>
    <message>
        <source>disco</source>
        <translation>disk</translation>
    </message>
    <message>
        <source>In attesa negli ultimi 10 s: %1</source>
        <translation>Waiting in the last 10 s: %1</translation>
    </message>
    <message>
        <source>disco %1</source>
        <translation>disk %1</translation>
    </message>
</context>
<context>
    <name>Runner</name>
    <message>
        <source>%1: non si avvia (%2)</source>
        <translation>%1: cannot start (%2)</translation>
    </message>
    <message>
        <source>%1: non ha finito entro %2 s</source>
        <translation>%1: didn&apos;t finish within %2 s</translation>
    </message>
</context>
<context>
    <name>Startup</name>
    <message>
        <source>Nome non valido: %1</source>
        <translation>Invalid name: %1</translation>
    </message>
    <message>
        <source>Voce di avvio non leggibile: %1</source>
        <translation>Cannot read startup entry: %1</translation>
    </message>
    <message>
        <source>Non posso creare %1</source>
        <translation>Cannot create %1</translation>
    </message>
    <message>
        <source>Non posso scrivere %1</source>
        <translation>Cannot write %1</translation>
    </message>
    <message>
        <source>%1 è uscito con %2</source>
        <translation>%1 exited with %2</translation>
    </message>
    <message>
        <source>Non posso leggere la cartella %1</source>
        <translation>Cannot read the folder %1</translation>
    </message>
    <message>
        <source>disattivato</source>
        <translation>turned off</translation>
    </message>
    <message>
        <source>Aggiornamenti automatici</source>
        <translation>Automatic updates</translation>
    </message>
    <message>
        <source>servizio di sistema</source>
        <translation>system service</translation>
    </message>
    <message>
        <source>agente (tutti gli utenti)</source>
        <translation>agent (all users)</translation>
    </message>
    <message>
        <source>agente (solo tu)</source>
        <translation>agent (only you)</translation>
    </message>
    <message>
        <source>Niente parte da solo: nessuna app o servizio si avvia all&apos;accensione o quando accedi.</source>
        <translation>Nothing starts by itself: no app or service starts at power-on or when you log in.</translation>
    </message>
    <message>
        <source>%1 (aggiornamenti automatici)</source>
        <translation>%1 (automatic updates)</translation>
    </message>
    <message>
        <source>id -u non ha dato un numero: %1</source>
        <translation>id -u gave no number: %1</translation>
    </message>
</context>
<context>
    <name>StartupSection</name>
    <message>
        <source>Disattiva</source>
        <translation>Turn off</translation>
    </message>
    <message>
        <source>disattivato</source>
        <translation>turned off</translation>
    </message>
</context>
<context>
    <name>SystemData</name>
    <message>
        <source>Snapshot di un aggiornamento di macOS</source>
        <translation>macOS update snapshot</translation>
    </message>
    <message>
        <source>Cache</source>
        <translation>Caches</translation>
    </message>
    <message>
        <source>File temporanei delle app: si ricreano da soli.</source>
        <translation>Temporary files of apps: they come back by themselves.</translation>
    </message>
    <message>
        <source>Log e diagnostica</source>
        <translation>Logs and diagnostics</translation>
    </message>
    <message>
        <source>Registri di app e sistema; macOS ruota quelli di sistema.</source>
        <translation>App and system logs; macOS rotates the system ones.</translation>
    </message>
    <message>
        <source>Memoria virtuale</source>
        <translation>Virtual memory</translation>
    </message>
    <message>
        <source>Swap e immagine di stop: dipendono dalla RAM in uso, non si cancellano.</source>
        <translation>Swap and sleep image: they depend on the RAM in use and cannot be deleted.</translation>
    </message>
    <message>
        <source>Aggiornamenti scaricati</source>
        <translation>Downloaded updates</translation>
    </message>
    <message>
        <source>Aggiornamenti di macOS e installer pronti da installare.</source>
        <translation>macOS updates and installers ready to install.</translation>
    </message>
    <message>
        <source>File temporanei delle app e del sistema: si ricreano da soli.</source>
        <translation>Temporary files of apps and the system: they come back by themselves.</translation>
    </message>
    <message>
        <source>Registri, journal di systemd e rapporti dei crash; il sistema ruota quelli vecchi.</source>
        <translation>Logs, the systemd journal and crash reports; the system rotates old ones.</translation>
    </message>
    <message>
        <source>File di swap: dipendono dalla RAM in uso, non si cancellano.</source>
        <translation>Swap files: they depend on the RAM in use and cannot be deleted.</translation>
    </message>
    <message>
        <source>Pacchetti scaricati</source>
        <translation>Downloaded packages</translation>
    </message>
    <message>
        <source>Pacchetti di apt, snap e Flatpak già installati: si possono riscaricare.</source>
        <translation>apt, snap and Flatpak packages already installed: they can be downloaded again.</translation>
    </message>
    <message>
        <source>Questo snapshot è gestito da macOS e non si può eliminare.</source>
        <translation>This snapshot is managed by macOS and cannot be deleted.</translation>
    </message>
    <message>
        <source>misuro…</source>
        <translation>measuring…</translation>
    </message>
    <message>
        <source>almeno %1</source>
        <translation>at least %1</translation>
    </message>
</context>
<context>
    <name>Tab</name>
    <message>
        <source>Panoramica</source>
        <translation>Overview</translation>
    </message>
    <message>
        <source>Disco</source>
        <translation>Disk</translation>
    </message>
    <message>
        <source>Pulizia</source>
        <translation>Cleanup</translation>
    </message>
    <message>
        <source>Avvio</source>
        <translation>Startup</translation>
    </message>
</context>
<context>
    <name>Tile</name>
    <message>
        <source>nessuno swap</source>
        <translation>no swap</translation>
    </message>
    <message>
        <source>su %1</source>
        <translation>of %1</translation>
    </message>
</context>
<context>
    <name>Trash</name>
    <message>
        <source>Cestino non utilizzabile (%1): %2</source>
        <translation>Trash not usable (%1): %2</translation>
    </message>
    <message>
        <source>non è una cartella ma un collegamento o un file</source>
        <translation>is a link or a file, not a folder</translation>
    </message>
    <message>
        <source>appartiene a un altro utente</source>
        <translation>belongs to another user</translation>
    </message>
    <message>
        <source>non è scrivibile</source>
        <translation>is not writable</translation>
    </message>
    <message>
        <source>è cambiato proprio mentre lo spostavo</source>
        <translation>changed while it was being moved</translation>
    </message>
    <message>
        <source>troppi elementi con questo nome nel Cestino</source>
        <translation>too many items with this name in the Trash</translation>
    </message>
    <message>
        <source>non è un percorso assoluto</source>
        <translation>is not an absolute path</translation>
    </message>
    <message>
        <source>il percorso passa per &quot;.&quot; o &quot;..&quot;</source>
        <translation>its path goes through &quot;.&quot; or &quot;..&quot;</translation>
    </message>
    <message>
        <source>è su un altro disco o montaggio</source>
        <translation>is on another disk or mount</translation>
    </message>
    <message>
        <source>al suo posto c&apos;era un altro oggetto, che non sono riuscito a rimettere dov&apos;era</source>
        <translation>another object had taken its place, and could not be put back where it was</translation>
    </message>
    <message>
        <source>scrittura incompleta: %1 byte su %2</source>
        <translation>short write: %1 of %2 bytes</translation>
    </message>
    <message>
        <source>il nome di una cartella del percorso non è UTF-8 valido</source>
        <translation>the name of a folder on its path is not valid UTF-8</translation>
    </message>
</context>
<context>
    <name>Verdict</name>
    <message>
        <source>%1 stanno su disco al posto della RAM.</source>
        <translation>%1 is on disk instead of in RAM.</translation>
    </message>
    <message>
        <source> Chiudi %1: è inattivo.</source>
        <translation> Quit %1: it is idle.</translation>
    </message>
    <message>
        <source> Chiudi %1: sono inattivi.</source>
        <translation> Quit %1: they are idle.</translation>
    </message>
    <message>
        <source> e </source>
        <translation> and </translation>
    </message>
    <message>
        <source>Il %1 è lento perché la RAM è piena</source>
        <translation>Your %1 is slow because RAM is full</translation>
    </message>
    <message>
        <source> Il più impegnato è %1.</source>
        <translation> The busiest is %1.</translation>
    </message>
    <message>
        <source>Il processore è sovraccarico</source>
        <translation>The processor is overloaded</translation>
    </message>
    <message>
        <source>Il disco è quasi pieno</source>
        <translation>The disk is almost full</translation>
    </message>
    <message>
        <source>Restano %1 liberi su %2.</source>
        <translation>%1 free of %2.</translation>
    </message>
    <message>
        <source>Il %1 sta bene</source>
        <translation>Your %1 is fine</translation>
    </message>
    <message>
        <source>Nessun collo di bottiglia in questo momento.</source>
        <translation>No bottleneck right now.</translation>
    </message>
    <message numerus="yes">
        <source>Carico %1 su %n core.</source>
        <translation>
            <numerusform>Load %1 on %n core.</numerusform>
            <numerusform>Load %1 on %n cores.</numerusform>
        </translation>
    </message>
    <message>
        <source>per l&apos;%1</source>
        <translation>for %1</translation>
    </message>
    <message>
        <source>per il %1</source>
        <translation>for %1</translation>
    </message>
    <message>
        <source>all&apos;%1</source>
        <translation>at %1</translation>
    </message>
    <message>
        <source>al %1</source>
        <translation>at %1</translation>
    </message>
    <message numerus="yes">
        <source> %n processi aspettano il disco.</source>
        <translation>
            <numerusform> %n process is waiting for the disk.</numerusform>
            <numerusform> %n processes are waiting for the disk.</numerusform>
        </translation>
    </message>
    <message>
        <source>La RAM non basta: il sistema sposta %1 di memoria tra la RAM e il disco.</source>
        <translation>The RAM is not enough: the system moves %1 of memory between the RAM and the disk.</translation>
    </message>
    <message>
        <source>La RAM non basta: i programmi hanno aspettato la memoria %1 degli ultimi 10 secondi.</source>
        <translation>The RAM is not enough: programs waited for memory %1 of the last 10 seconds.</translation>
    </message>
    <message>
        <source> Chi aspetta di più è %1.</source>
        <translation> %1 waits the most.</translation>
    </message>
    <message>
        <source>I programmi hanno aspettato il processore %1 degli ultimi 10 secondi.</source>
        <translation>Programs waited for the processor %1 of the last 10 seconds.</translation>
    </message>
    <message>
        <source> Nessuna app usa molto il processore.</source>
        <translation> No app uses the processor much.</translation>
    </message>
    <message>
        <source>I programmi hanno aspettato il disco %1 degli ultimi 10 secondi.</source>
        <translation>Programs waited for the disk %1 of the last 10 seconds.</translation>
    </message>
    <message>
        <source> %1 scrive %2.</source>
        <translation> %1 writes %2.</translation>
    </message>
    <message>
        <source> %1 legge %2.</source>
        <translation> %1 reads %2.</translation>
    </message>
    <message>
        <source>Il disco è sovraccarico</source>
        <translation>The disk is overloaded</translation>
    </message>
    <message>
        <source>Il %1 è rallentato dal calore</source>
        <translation>The %1 is slowed down by heat</translation>
    </message>
    <message>
        <source>Il processore è a %1 °C, oltre i %2 °C a cui il sistema lo rallenta.</source>
        <translation>The processor is at %1 °C, past the %2 °C at which the system slows it down.</translation>
    </message>
    <message>
        <source>Il sistema fa andare il processore %1 della sua velocità.</source>
        <translation>The system runs the processor %1 of its speed.</translation>
    </message>
    <message numerus="yes">
        <source>Il processore si è rallentato per il calore %n volte negli ultimi secondi.</source>
        <translation>
            <numerusform>The processor slowed itself down for heat %n time in the last few seconds.</numerusform>
            <numerusform>The processor slowed itself down for heat %n times in the last few seconds.</numerusform>
        </translation>
    </message>
    <message>
        <source>Il processore lavora %1 della sua frequenza massima.</source>
        <translation>The processor works %1 of its top frequency.</translation>
    </message>
    <message>
        <source> Lascialo raffreddare: libera le prese d&apos;aria e chiudi quello che lo tiene al massimo.</source>
        <translation> Let it cool down: clear its air vents and close what keeps it at full load.</translation>
    </message>
    <message>
        <source>ha aspettato la memoria %1 degli ultimi 10 s</source>
        <translation>waited for memory %1 of the last 10 s</translation>
    </message>
    <message>
        <source>ha aspettato il disco %1 degli ultimi 10 s</source>
        <translation>waited for the disk %1 of the last 10 s</translation>
    </message>
    <message>
        <source>ha aspettato il processore %1 degli ultimi 10 s</source>
        <translation>waited for the processor %1 of the last 10 s</translation>
    </message>
</context>
<context>
    <name>VerdictArea</name>
    <message>
        <source>memoria</source>
        <translation>memory</translation>
    </message>
    <message>
        <source>cpu</source>
        <translation>cpu</translation>
    </message>
    <message>
        <source>disco</source>
        <translation>disk</translation>
    </message>
    <message>
        <source>calore</source>
        <translation>heat</translation>
    </message>
</context>
<context>
    <name>Words</name>
    <message>
        <source>Mac</source>
        <translation>Mac</translation>
    </message>
    <message>
        <source>Mostra nel Finder</source>
        <translation>Show in Finder</translation>
    </message>
    <message>
        <source>Apri nel Finder</source>
        <translation>Open in Finder</translation>
    </message>
    <message>
        <source>Cosa c&apos;è dentro la voce più misteriosa di Impostazioni › Spazio.</source>
        <translation>What is inside the most mysterious entry of Settings › Storage.</translation>
    </message>
    <message>
        <source>Spazio reale: blocchi allocati, hard link e cloni APFS contati una volta, dischi montati esclusi.</source>
        <translation>Real space: allocated blocks, hard links and APFS clones counted once, mounted disks left out.</translation>
    </message>
    <message>
        <source>computer</source>
        <translation>computer</translation>
    </message>
    <message>
        <source>Mostra nella cartella</source>
        <translation>Show in folder</translation>
    </message>
    <message>
        <source>Apri nella cartella</source>
        <translation>Open in folder</translation>
    </message>
    <message>
        <source>Lo spazio che il sistema occupa fuori dalle tue cartelle.</source>
        <translation>The space the system takes outside your folders.</translation>
    </message>
    <message>
        <source>Spazio reale: blocchi allocati, hard link contati una volta, dischi montati esclusi.</source>
        <translation>Real space: allocated blocks, hard links counted once, mounted disks left out.</translation>
    </message>
    <message>
        <source>Guarda lo stato del Mac dall&apos;iPhone e ricevi una notifica quando diventa critico. Dal Mac parte solo un riassunto: verdetto e le 5 app più pesanti, mai i tuoi file.</source>
        <translation>See your Mac&apos;s state from your iPhone and get a notification when it turns critical. Only a summary leaves your Mac: the verdict and the 5 heaviest apps, never your files.</translation>
    </message>
    <message>
        <source>Guarda lo stato del computer dal telefono e ricevi una notifica quando diventa critico. Dal computer parte solo un riassunto: verdetto e le 5 app più pesanti, mai i tuoi file.</source>
        <translation>See your computer&apos;s state from your phone and get a notification when it turns critical. Only a summary leaves your computer: the verdict and the 5 heaviest apps, never your files.</translation>
    </message>
</context>
<context>
    <name>zoradoza::AppActions</name>
    <message>
        <source>Replica di una macchina registrata: le sue app e i suoi file non sono su questo computer, quindi qui nulla si chiude, si ferma, si mostra o si elimina.</source>
        <translation>Replay of a recorded machine: its apps and files are not on this computer, so nothing here is quit, paused, shown or deleted.</translation>
    </message>
    <message>
        <source>Nessuna app chiusa: %1</source>
        <translation>No app quit: %1</translation>
    </message>
    <message>
        <source>Forzare la chiusura di %1?</source>
        <translation>Force quit %1?</translation>
    </message>
    <message>
        <source>Chiudere %1?</source>
        <translation>Quit %1?</translation>
    </message>
    <message numerus="yes">
        <source>Verranno chiusi %n processi, compresi quelli avviati da questa app. Il lavoro non salvato potrebbe andare perso.</source>
        <translation>
            <numerusform>%n process will be quit, including those this app started. Unsaved work may be lost.</numerusform>
            <numerusform>%n processes will be quit, including those this app started. Unsaved work may be lost.</numerusform>
        </translation>
    </message>
    <message>
        <source>Forza chiusura</source>
        <translation>Force quit</translation>
    </message>
    <message>
        <source>Chiudi</source>
        <translation>Quit</translation>
    </message>
    <message>
        <source>Forzo la chiusura di %1…</source>
        <translation>Force quitting %1…</translation>
    </message>
    <message>
        <source>Chiudo %1…</source>
        <translation>Closing %1…</translation>
    </message>
    <message>
        <source>Ho chiuso %1: circa %2 liberati.</source>
        <translation>Closed %1: about %2 freed.</translation>
    </message>
    <message>
        <source>%1 chiuso: circa %2 liberati</source>
        <translation>%1 quit: about %2 freed</translation>
    </message>
    <message>
        <source>%1 non chiuso: i suoi processi non sono più quelli elencati</source>
        <translation>%1 not quit: its processes are no longer the ones listed</translation>
    </message>
    <message numerus="yes">
        <source>%1 chiuso in parte: %n processi non erano più quelli elencati</source>
        <translation>
            <numerusform>%1 partly quit: %n process was no longer the one listed</numerusform>
            <numerusform>%1 partly quit: %n processes were no longer the ones listed</numerusform>
        </translation>
    </message>
    <message>
        <source>Il container %1 verrà fermato dal suo motore (%2). Il lavoro non salvato al suo interno potrebbe andare perso.</source>
        <translation>The container %1 will be stopped by its engine (%2). Unsaved work inside it may be lost.</translation>
    </message>
    <message>
        <source>Non è riuscito: %1</source>
        <translation>It did not work: %1</translation>
    </message>
    <message>
        <source>Nessuna app in pausa: %1</source>
        <translation>No app paused: %1</translation>
    </message>
    <message>
        <source>%1 in pausa: non usa la CPU finché non lo riprendi.</source>
        <translation>%1 paused: it uses no CPU until you resume it.</translation>
    </message>
    <message>
        <source>%1 ripreso.</source>
        <translation>%1 resumed.</translation>
    </message>
</context>
<context>
    <name>zoradoza::AppRow</name>
    <message>
        <source>Azioni</source>
        <translation>Actions</translation>
    </message>
    <message>
        <source>Azioni per %1</source>
        <translation>Actions for %1</translation>
    </message>
</context>
<context>
    <name>zoradoza::BrenvaldFooter</name>
    <message>
        <source>Sviluppato da</source>
        <translation>Made by</translation>
    </message>
    <message>
        <source>Sviluppato da Brenvald</source>
        <translation>Made by Brenvald</translation>
    </message>
</context>
<context>
    <name>zoradoza::CavrillonCard</name>
    <message>
        <source>Scarica Cavrillon</source>
        <translation>Get Cavrillon</translation>
    </message>
    <message>
        <source>DA BRENVALD</source>
        <translation>FROM BRENVALD</translation>
    </message>
</context>
<context>
    <name>zoradoza::CleanupSection</name>
    <message>
        <source>Rianalizza</source>
        <translation>Scan again</translation>
    </message>
    <message>
        <source>Cosa posso cancellare?</source>
        <translation>What can I delete?</translation>
    </message>
    <message>
        <source>Misuro lo spazio reale…</source>
        <translation>Measuring real space…</translation>
    </message>
    <message>
        <source>Sposta nel Cestino</source>
        <translation>Move to Trash</translation>
    </message>
    <message>
        <source>Scansione non riuscita: %1</source>
        <translation>Scan failed: %1</translation>
    </message>
    <message>
        <source>%1 reali</source>
        <translation>%1 real</translation>
    </message>
    <message>
        <source>Pulisco…</source>
        <translation>Cleaning…</translation>
    </message>
    <message>
        <source>Scegli cosa pulire</source>
        <translation>Choose what to clean</translation>
    </message>
    <message>
        <source>Scansiona di nuovo</source>
        <translation>Scan again</translation>
    </message>
    <message>
        <source>Pulisco… %1 di %2</source>
        <translation>Cleaning… %1 of %2</translation>
    </message>
    <message>
        <source>Rischio: %1</source>
        <translation>Risk: %1</translation>
    </message>
    <message>
        <source>Stai rivedendo un&apos;altra macchina: la pulizia è spenta e non tocca nulla di questo computer.</source>
        <translation>You&apos;re looking at another machine: cleaning is off and touches nothing on this computer.</translation>
    </message>
</context>
<context>
    <name>zoradoza::ConfirmDialog</name>
    <message>
        <source>Annulla</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>zoradoza::DiskTab</name>
    <message>
        <source>Le cartelle vengono misurate ogni 6 ore.</source>
        <translation>Folders are measured every 6 hours.</translation>
    </message>
    <message>
        <source>Tieni d&apos;occhio un&apos;altra cartella</source>
        <translation>Keep an eye on another folder</translation>
    </message>
    <message>
        <source>Disco</source>
        <translation>Disk</translation>
    </message>
    <message>
        <source>CARTELLE CHE CRESCONO DI NASCOSTO</source>
        <translation>FOLDERS THAT GROW UNNOTICED</translation>
    </message>
    <message>
        <source>Spazio realmente occupato. I dischi virtuali montati non sono contati.</source>
        <translation>Space really used. Mounted virtual disks are not counted.</translation>
    </message>
    <message>
        <source>COSA CRESCE DI PIÙ</source>
        <translation>WHAT GROWS THE MOST</translation>
    </message>
    <message>
        <source>%1 liberi su %2</source>
        <translation>%1 free of %2</translation>
    </message>
    <message>
        <source>Disco: %1 liberi su %2</source>
        <translation>Disk: %1 free of %2</translation>
    </message>
    <message>
        <source>Nessuna delle cartelle che tengo d&apos;occhio esiste ancora: aggiungine una qui sotto.</source>
        <translation>None of the folders I watch exists yet: add one below.</translation>
    </message>
    <message>
        <source>Non tenerla più d&apos;occhio</source>
        <translation>Stop watching it</translation>
    </message>
</context>
<context>
    <name>zoradoza::HomeScreen</name>
    <message>
        <source>Perché è lento?</source>
        <translation>Why is it slow?</translation>
    </message>
    <message>
        <source>Sto guardando il %1…</source>
        <translation>Looking at your %1…</translation>
    </message>
    <message>
        <source>Sezioni</source>
        <translation>Sections</translation>
    </message>
    <message>
        <source>Replica di una macchina registrata (%1): i numeri sono quelli registrati e nessuna azione tocca questo computer.</source>
        <translation>Replay of a recorded machine (%1): the figures are the recorded ones and no action touches this computer.</translation>
    </message>
</context>
<context>
    <name>zoradoza::LiveDot</name>
    <message>
        <source>DAL VIVO</source>
        <translation>LIVE</translation>
    </message>
    <message>
        <source>Dal vivo</source>
        <translation>Live</translation>
    </message>
    <message>
        <source>Aggiornato ogni due secondi</source>
        <translation>Updated every two seconds</translation>
    </message>
    <message>
        <source>REPLICA</source>
        <translation>REPLAY</translation>
    </message>
    <message>
        <source>Replica di una macchina registrata</source>
        <translation>Replay of a recorded machine</translation>
    </message>
</context>
<context>
    <name>zoradoza::OverviewTab</name>
    <message>
        <source>DA CONTROLLARE</source>
        <translation>WORTH A LOOK</translation>
    </message>
</context>
<context>
    <name>zoradoza::PairingCard</name>
    <message>
        <source>Inseriscilo nell&apos;app Zoradoza sul telefono. Vale 10 minuti.</source>
        <translation>Enter it in the Zoradoza app on your phone. It is valid for 10 minutes.</translation>
    </message>
    <message>
        <source>Collega un telefono</source>
        <translation>Link a phone</translation>
    </message>
    <message>
        <source>Nuovo codice</source>
        <translation>New code</translation>
    </message>
</context>
<context>
    <name>zoradoza::Spark</name>
    <message>
        <source>Andamento: stabile</source>
        <translation>Trend: steady</translation>
    </message>
    <message>
        <source>Andamento: in crescita</source>
        <translation>Trend: rising</translation>
    </message>
    <message>
        <source>Andamento: in calo</source>
        <translation>Trend: falling</translation>
    </message>
</context>
<context>
    <name>zoradoza::StartupRow</name>
    <message>
        <source>Riattiva %1</source>
        <translation>Turn on %1</translation>
    </message>
    <message>
        <source>Disattiva %1</source>
        <translation>Turn off %1</translation>
    </message>
    <message>
        <source>In esecuzione</source>
        <translation>Running</translation>
    </message>
    <message>
        <source>Non in esecuzione</source>
        <translation>Not running</translation>
    </message>
</context>
<context>
    <name>zoradoza::StartupSection</name>
    <message>
        <source>leggo…</source>
        <translation>reading…</translation>
    </message>
    <message>
        <source>App di avvio</source>
        <translation>Startup apps</translation>
    </message>
    <message>
        <source>Cosa parte da solo quando accendi il %1, e quanto pesa adesso.</source>
        <translation>What starts by itself when you turn on your %1, and what it costs now.</translation>
    </message>
    <message>
        <source>Disattivare è reversibile: Zoradoza non cancella mai i file.</source>
        <translation>Turning off can be undone: Zoradoza never deletes files.</translation>
    </message>
    <message>
        <source>%1 attive su %2</source>
        <translation>%1 of %2 running</translation>
    </message>
    <message>
        <source>Non è riuscito: %1</source>
        <translation>It did not work: %1</translation>
    </message>
    <message>
        <source>Riattivare %1?</source>
        <translation>Turn %1 back on?</translation>
    </message>
    <message>
        <source>Disattivare %1?</source>
        <translation>Turn off %1?</translation>
    </message>
    <message>
        <source>%1 tornerà ad avviarsi da solo.</source>
        <translation>%1 will start by itself again.</translation>
    </message>
    <message>
        <source> Partirà al prossimo accesso, non adesso.</source>
        <translation> It will start at your next login, not now.</translation>
    </message>
    <message>
        <source>Non partirà più quando accedi; se è aperto adesso, resta aperto finché non lo chiudi. Nessun file viene cancellato: puoi riattivarlo da qui quando vuoi.</source>
        <translation>It won&apos;t start when you log in anymore; if it&apos;s open now, it stays open until you close it. No file is deleted: you can turn it back on here whenever you like.</translation>
    </message>
    <message>
        <source>Si ferma ora e non partirà più all&apos;accensione. Nessun file viene cancellato: puoi riattivarlo da qui quando vuoi.</source>
        <translation>It stops now and won&apos;t start at startup anymore. No file is deleted: you can turn it back on here whenever you like.</translation>
    </message>
    <message>
        <source> macOS ti chiederà la password di amministratore.</source>
        <translation> macOS will ask for your administrator password.</translation>
    </message>
    <message>
        <source> Il sistema ti chiederà la password di amministratore.</source>
        <translation> The system will ask for your administrator password.</translation>
    </message>
    <message>
        <source>Riattiva</source>
        <translation>Turn on</translation>
    </message>
    <message>
        <source>Disattiva</source>
        <translation>Turn off</translation>
    </message>
    <message>
        <source>Replica di una macchina registrata: Disattiva e Riattiva agiscono solo dentro %1, mai su questo %2.</source>
        <translation>Replay of a recorded machine: Turn off and Turn on act only inside %1, never on this %2.</translation>
    </message>
    <message>
        <source>Riattivo %1…</source>
        <translation>Turning %1 back on…</translation>
    </message>
    <message>
        <source>Disattivo %1…</source>
        <translation>Turning %1 off…</translation>
    </message>
    <message>
        <source>%1 riattivato: tornerà ad avviarsi da solo.</source>
        <translation>%1 turned back on: it will start by itself again.</translation>
    </message>
    <message>
        <source>%1 disattivato: non partirà più da solo.</source>
        <translation>%1 turned off: it will no longer start by itself.</translation>
    </message>
</context>
<context>
    <name>zoradoza::StatusIcon</name>
    <message>
        <source>Apri Zoradoza</source>
        <translation>Open Zoradoza</translation>
    </message>
    <message>
        <source>Esci da Zoradoza</source>
        <translation>Quit Zoradoza</translation>
    </message>
    <message>
        <source>Avvia all&apos;accesso</source>
        <translation>Start at login</translation>
    </message>
</context>
<context>
    <name>zoradoza::SystemDataSection</name>
    <message>
        <source>Dati di sistema</source>
        <translation>System data</translation>
    </message>
    <message>
        <source>SNAPSHOT LOCALI</source>
        <translation>LOCAL SNAPSHOTS</translation>
    </message>
    <message>
        <source>leggo…</source>
        <translation>reading…</translation>
    </message>
    <message>
        <source>Lo spazio degli snapshot non è misurabile senza permessi di amministratore; macOS li libera da solo quando il disco si riempie.</source>
        <translation>Snapshot space cannot be measured without administrator rights; macOS frees it by itself when the disk fills up.</translation>
    </message>
    <message>
        <source>Nessuno snapshot locale.</source>
        <translation>No local snapshots.</translation>
    </message>
    <message>
        <source>Elimina</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>gestito da macOS</source>
        <translation>managed by macOS</translation>
    </message>
    <message>
        <source>Eliminare lo snapshot?</source>
        <translation>Delete the snapshot?</translation>
    </message>
    <message>
        <source>%1. Perderai la possibilità di ripristinare i file a quel momento da questo %2. I backup sul disco di Time Machine restano. Non si può annullare.</source>
        <translation>%1. You will no longer be able to restore files to that moment from this %2. The backups on the Time Machine disk stay. This cannot be undone.</translation>
    </message>
    <message>
        <source>Non è riuscito: %1</source>
        <translation>It did not work: %1</translation>
    </message>
    <message>
        <source>Snapshot eliminato.</source>
        <translation>Snapshot deleted.</translation>
    </message>
    <message>
        <source>Elimina %1</source>
        <translation>Delete %1</translation>
    </message>
</context>
<context>
    <name>zoradoza::Tile</name>
    <message>
        <source>, critico</source>
        <translation>, critical</translation>
    </message>
</context>
<context>
    <name>zoradoza::Toast</name>
    <message>
        <source>Nessun file manager ha aperto:
%1</source>
        <translation>No file manager opened:
%1</translation>
    </message>
    <message>
        <source>Copia percorso</source>
        <translation>Copy path</translation>
    </message>
    <message>
        <source>Percorso copiato: %1</source>
        <translation>Path copied: %1</translation>
    </message>
</context>
<context>
    <name>zoradoza::UpdateBanner</name>
    <message>
        <source>Scarica</source>
        <translation>Download</translation>
    </message>
    <message>
        <source>È disponibile Zoradoza %1. %2</source>
        <translation>Zoradoza %1 is available. %2</translation>
    </message>
</context>
<context>
    <name>zoradoza::VerdictCard</name>
    <message>
        <source>I 5 CHE PESANO DI PIÙ</source>
        <translation>THE 5 HEAVIEST</translation>
    </message>
</context>
<context>
    <name>zoradoza::theme</name>
    <message>
        <source>Stato: grave</source>
        <translation>Status: serious</translation>
    </message>
    <message>
        <source>Stato: da tenere d&apos;occhio</source>
        <translation>Status: worth watching</translation>
    </message>
    <message>
        <source>Stato: in ordine</source>
        <translation>Status: fine</translation>
    </message>
</context>
</TS>
