/*
 * Scrolls a band of full rows within the page's single cell array, copying downwards in index
 * order so overlapping rows survive.
 */
#include "console/text_screen.h"

#include <algorithm>

namespace gamepack {

void TextPage::scroll_up(int top, int bottom, Cell blank) {
    if (top < 1 || bottom > kRows || top >= bottom) {
        // A one-row band has nothing to move, so it is just blanked.
        if (top == bottom && top >= 1 && top <= kRows) std::fill_n(&at(top, 1), kMaxColumns, blank);
        return;
    }
    std::copy(&at(top + 1, 1), &at(bottom, 1) + kMaxColumns, &at(top, 1));
    std::fill_n(&at(bottom, 1), kMaxColumns, blank);
}

}  // namespace gamepack
