// Stands in for the crash report support program: writes the marker file
// "support-started" into its current folder with the number of arguments
// it was given.

#include <cstdio>

int main(int argc, char **) {
  FILE *marker = std::fopen("support-started", "w");
  if (!marker) return 1;
  std::fprintf(marker, "arguments: %d\n", argc - 1);
  return std::fclose(marker) == 0 ? 0 : 1;
}
