#include <cstdio>

int main() {
  std::puts("quorvantis_updater_desktop_app: settings backup is not available in this build.");
  return 0;
}
