#include <cstdio>

int main() {
  std::puts("PlixConferenceSupport: crash reporting is not available in this build.");
  return 0;
}
