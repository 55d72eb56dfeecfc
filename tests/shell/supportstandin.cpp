// Stands in for the crash report support program: writes the marker file
// "support-started" into its current folder with the number of arguments
// it was given and the signals it started with blocked (the "SigBlk" mask
// of /proc/self/status).

#include <cstdio>
#include <cstring>

int main(int argc, char **) {
  char blocked[64] = "?";
  if (FILE *status = std::fopen("/proc/self/status", "r")) {
    char line[256];
    while (std::fgets(line, sizeof line, status))
      if (std::sscanf(line, "SigBlk: %63s", blocked) == 1) break;
    std::fclose(status);
  }
  FILE *marker = std::fopen("support-started", "w");
  if (!marker) return 1;
  std::fprintf(marker, "arguments: %d\nblocked: %s\n", argc - 1, blocked);
  return std::fclose(marker) == 0 ? 0 : 1;
}
