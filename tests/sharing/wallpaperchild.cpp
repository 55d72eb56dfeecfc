// A share's plain desktop in a process of its own, for the test that ends
// it from outside (tst_unfinishedshare).
//   wallpaperchild share <plain picture>
//     on its X display: copies the user's picture, applies the plain
//     background and prints "sharing <copy>", then runs its event loop until
//     it is killed or its X server goes; the object is never destroyed, as
//     the program's window that holds it is not when Qt exits.
//   wallpaperchild restore <plain picture> <location>
//     what the program's next start does; prints "restored 1" or "restored 0".
// The desktop's settings are those of the environment (GSETTINGS_BACKEND).
#include <QApplication>
#include <QTextStream>

#include <cstdio>

#include "sharing/wallpaper.h"

int main(int argc, char **argv) {
  if (argc >= 3 && QByteArray(argv[1]) == "share") {
    QApplication app(argc, argv);
    auto *wallPaper = new WallPaper(argv[2]);
    std::string copy;
    wallPaper->copyCurrentWallpaper(copy);
    if (!wallPaper->setPlixConferenceBackground()) return 2;
    std::printf("sharing %s\n", copy.c_str());
    std::fflush(stdout);
    return app.exec();
  }
  if (argc >= 4 && QByteArray(argv[1]) == "restore") {
    QCoreApplication app(argc, argv);
    WallPaper wallPaper(argv[2]);
    const bool restored = wallPaper.restoreAfterUnfinishedShare(QString::fromLocal8Bit(argv[3]));
    std::printf("restored %d\n", restored ? 1 : 0);
    return 0;
  }
  std::fprintf(stderr, "usage: wallpaperchild share <plain> | restore <plain> <location>\n");
  return 64;
}
