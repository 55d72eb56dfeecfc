#pragma once

#include <string>

// The key under which earlier releases enciphered stored credentials: the
// processor identification words of leaf 1 up to the first zero byte. Any
// thread.
std::string legacyMachineKey();
