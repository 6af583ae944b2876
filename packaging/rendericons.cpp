// Draws the program's icon as the PNGs of the hicolor theme at build time, from the same
// drawing the window uses, so no picture is kept in the sources:
//   zoradoza_render_icons OUTPUT_DIR ID SIZE...  writes OUTPUT_DIR/<S>x<S>/apps/ID.png
#include "host/appicon.h"

#include <QDir>
#include <QString>

#include <cstdio>

int main(int argc, char **argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s OUTPUT_DIR ID SIZE...\n", argv[0]);
        return 64;
    }
    const QString root = QString::fromLocal8Bit(argv[1]);
    const QString id = QString::fromLocal8Bit(argv[2]);
    for (int i = 3; i < argc; ++i) {
        bool ok = false;
        const int size = QByteArray(argv[i]).toInt(&ok);
        const QString folder = root + QStringLiteral("/%1x%1/apps").arg(size);
        if (!ok || size < 1 || !QDir().mkpath(folder)) {
            std::fprintf(stderr, "%s: cannot make the %s icon\n", argv[0], argv[i]);
            return 1;
        }
        const QString file = folder + u'/' + id + QStringLiteral(".png");
        if (!zoradoza::appIconImage(size).save(file, "PNG")) {
            std::fprintf(stderr, "%s: cannot write %s\n", argv[0], file.toLocal8Bit().constData());
            return 1;
        }
    }
    return 0;
}
