/*
 * Turns the CPUID register words into a key string.
 */
#include "shell/legacymachinekey.h"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

#include <cstring>

std::string legacyMachineKey() {
  unsigned char block[16] = {};
#if defined(__x86_64__) || defined(__i386__)
  unsigned int words[4] = {};
  if (__get_cpuid(1, &words[0], &words[1], &words[2], &words[3])) std::memcpy(block, words, 16);
#endif
  // strnlen stops at 16, since a block without a zero byte has no terminator.
  return std::string(reinterpret_cast<const char *>(block), strnlen(reinterpret_cast<char *>(block), 16));
}
