// A program that only carries a file version, installed by the settings
// backup tests as the main program.
int main() { return 0; }
