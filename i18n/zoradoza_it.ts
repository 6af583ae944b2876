<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="it" sourcelanguage="it">
<context>
    <name>AppRow</name>
    <message numerus="yes">
        <source>%n processi</source>
        <translation>
            <numerusform>%n processo</numerusform>
            <numerusform>%n processi</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>Cleanup</name>
    <message numerus="yes">
        <source>Niente da pulire: nessuno dei %n tipi di dati che cerco (cache, build e dipendenze dei progetti, dati degli strumenti) occupa spazio nella tua home.</source>
        <translation>
            <numerusform>Niente da pulire: l&apos;unico tipo di dati che cerco non occupa spazio nella tua home.</numerusform>
            <numerusform>Niente da pulire: nessuno dei %n tipi di dati che cerco (cache, build e dipendenze dei progetti, dati degli strumenti) occupa spazio nella tua home.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>CpuTab</name>
    <message numerus="yes">
        <source>carico %1 su %n core</source>
        <translation>
            <numerusform>carico %1 su %n core</numerusform>
            <numerusform>carico %1 su %n core</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>Findings</name>
    <message numerus="yes">
        <source>%n %1 sono bloccati</source>
        <translation>
            <numerusform>%n %1 è bloccato</numerusform>
            <numerusform>%n %1 sono bloccati</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n simulatori</source>
        <translation>
            <numerusform>%n simulatore</numerusform>
            <numerusform>%n simulatori</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n build</source>
        <translation>
            <numerusform>%n build</numerusform>
            <numerusform>%n build</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>Forecast</name>
    <message numerus="yes">
        <source>Al ritmo attuale (+%1 al giorno) il disco sarà pieno tra %n giorni.</source>
        <translation>
            <numerusform>Al ritmo attuale (+%1 al giorno) il disco sarà pieno tra %n giorno.</numerusform>
            <numerusform>Al ritmo attuale (+%1 al giorno) il disco sarà pieno tra %n giorni.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>Format</name>
    <message numerus="yes">
        <source>%n giorni</source>
        <translation>
            <numerusform>%n giorno</numerusform>
            <numerusform>%n giorni</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n minuti</source>
        <translation>
            <numerusform>%n minuto</numerusform>
            <numerusform>%n minuti</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n ore</source>
        <translation>
            <numerusform>%n ora</numerusform>
            <numerusform>%n ore</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>Verdict</name>
    <message numerus="yes">
        <source>Carico %1 su %n core.</source>
        <translation>
            <numerusform>Carico %1 su %n core.</numerusform>
            <numerusform>Carico %1 su %n core.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source> %n processi aspettano il disco.</source>
        <translation>
            <numerusform> %n processo aspetta il disco.</numerusform>
            <numerusform> %n processi aspettano il disco.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Il processore si è rallentato per il calore %n volte negli ultimi secondi.</source>
        <translation>
            <numerusform>Il processore si è rallentato per il calore %n volta negli ultimi secondi.</numerusform>
            <numerusform>Il processore si è rallentato per il calore %n volte negli ultimi secondi.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>zoradoza::AppActions</name>
    <message numerus="yes">
        <source>Verranno chiusi %n processi, compresi quelli avviati da questa app. Il lavoro non salvato potrebbe andare perso.</source>
        <translation>
            <numerusform>Verrà chiuso %n processo. Il lavoro non salvato potrebbe andare perso.</numerusform>
            <numerusform>Verranno chiusi %n processi, compresi quelli avviati da questa app. Il lavoro non salvato potrebbe andare perso.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 chiuso in parte: %n processi non erano più quelli elencati</source>
        <translation>
            <numerusform>%1 chiuso in parte: %n processo non era più quello elencato</numerusform>
            <numerusform>%1 chiuso in parte: %n processi non erano più quelli elencati</numerusform>
        </translation>
    </message>
</context>
</TS>
