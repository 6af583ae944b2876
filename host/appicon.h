#pragma once

#include <QImage>

namespace zoradoza {

// The program's icon drawn at `pixels` x `pixels`: the bars on a dark rounded tile. Needs only
// Qt Gui, so the build's icon renderer draws the installed PNGs with it too.
QImage appIconImage(int pixels);

} // namespace zoradoza
