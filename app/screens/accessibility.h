#pragma once

namespace zoradoza {

// Registers how assistive technology sees the widgets the screens paint themselves: the tab bar
// as a page tab list of page tabs (each selectable, and pressed through its action), the
// severity and state dots as graphics, sparklines as charts, the usage bar as a progress bar
// with its value, the live mark as text, the tiles as groups, the maker's mark as a link. Their
// names are the texts the screens give them (QWidget::accessibleName). Safe to call more than
// once; the application's theme calls it.
void installAccessibility();

} // namespace zoradoza
