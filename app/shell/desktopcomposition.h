#pragma once

// Desktop composition around a share. GUI thread.
class DesktopComposition {
 public:
  // Switches composition off, remembering whether a compositor ran.
  static void disable();
  // Switches composition back on when it ran before the last disable().
  static void enable();

 private:
  static bool s_wasEnabled;
};
