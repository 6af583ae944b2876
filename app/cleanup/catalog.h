#pragma once

#include "app/platform/language.h"
#include "app/platform/platform.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace zoradoza::cleanup {

// How risky removing a candidate is. The index is what the screen keys its dot and text on
// ("si rigenera", "da valutare", "dati tuoi").
enum class Risk { green = 0, yellow = 1, red = 2 };

// How an entry's candidates are found and cleaned: the catalog's "mode" ("projects",
// "worktrees", "trash", "report", "simctl", "simruntime", "docker"). Any other name is accepted
// as `other` and yields nothing.
enum class Mode { projects, worktrees, trash, report, simctl, simruntime, docker, other };

// One kind of regenerable or reportable data the catalog describes.
struct Entry
{
    // The texts shown to the user, in the language the catalog was read for: the catalog writes
    // each either as one string or as strings by language code ({"it": …, "en": …}).
    QString name;
    QString after; // shown under each candidate: what follows its removal
    Mode mode = Mode::other;
    Risk risk = Risk::green;
    // Patterns of "trash" and "report", kept unexpanded: a leading "~" (the home folder) or
    // "$XDG_DATA_HOME", "$XDG_CACHE_HOME", "$XDG_CONFIG_HOME", "$XDG_STATE_HOME", and "*" and
    // "?" within one name. Nothing else: a catalog naming a place outside the home is refused.
    QStringList paths;
    QStringList marker; // file names that mark a project folder ("projects")
    std::optional<QString> kind; // folder name searched inside projects ("projects")
    bool each = false; // "trash"/"report": one candidate per match instead of one for all

    // Strict: the first key of the wrong type or value, or a path outside the home, throws
    // Error naming it. The texts are taken in `language`, else in Italian, else in the first
    // language written.
    static Entry fromJson(const QJsonObject &object, Language language = shownLanguage());
};

// The catalog's name of `mode`; "other" for a mode it does not know.
QString modeName(Mode mode);

// The parsed catalog. Parsing is all-or-nothing: any violation rejects the whole document.
struct Catalog
{
    int staleMonths = 3;      // a project idle longer than staleMonths × 30 days is inactive
    QStringList projectRoots; // "~" (the home folder) or an XDG base folder, like `paths`
    QList<Entry> items;       // catalog order, which is the scan's order

    // `text` is UTF-8 JSON whose top level must be an object; its texts are taken in
    // `language`. Throws Error.
    static Catalog parse(const QByteArray &text, Language language = shownLanguage());
    static Catalog fromJson(const QJsonObject &object, Language language = shownLanguage());
};

// The catalog packaged with the app for `platform` ("catalog.json" for macOS,
// "catalog-linux.json" for Linux), or the file at `file` when given, its texts in the language
// shown. Throws Error when the file cannot be read or does not parse.
Catalog loadCatalog(Platform platform, const QString &file = {});

} // namespace zoradoza::cleanup
