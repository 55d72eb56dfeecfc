#pragma once

#include <cstdint>

namespace Platform {

// The X keysym of a Qt key (Qt::Key): the lower-case keysym of a letter, the
// Unicode keysym of another character outside Latin-1, and for the function,
// navigation, lock and media keys their own keysyms. 0 (NoSymbol) when X has
// none for it.
uint32_t keysymOfQtKey(int qtKey);

}  // namespace Platform
