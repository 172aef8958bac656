#include "library.h"

#include <cmath>

#include "console/cp437.h"
#include "modules/basic.h"

namespace gamepack {

SharedBlock::SharedBlock()
    : BOXSINGLE(cp437("┌─┐│   │└─┘├─┤")), BOXDOUBLE(cp437("╔═╗║   ║╚═╝╠═╣")) {}

Library::Library(Machine& machine, LibraryVariant library_variant)
    : pc(machine), tones(machine), variant(library_variant) {}

void Library::set_scheme(float scheme) {
    const int index = basic::round_even(scheme);
    // A scheme outside the table leaves the colours as they are.
    if (index < 0 || index >= static_cast<int>(shared.FGCOLOUR.size())) return;
    pc.color(shared.FGCOLOUR[index], shared.BGCOLOUR[index]);
}

}  // namespace gamepack
