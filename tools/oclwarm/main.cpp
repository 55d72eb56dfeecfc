#include <cstdio>

int main() {
  std::puts("PlixConferenceOpenCV: OpenCL warm-up is not available in this build.");
  return 0;
}
