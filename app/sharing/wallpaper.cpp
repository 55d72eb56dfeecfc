#include "sharing/wallpaper.h"

#include "platform/keepawake.h"

WallPaper::WallPaper(std::string path)
    : m_path(std::move(path)), m_keepAwake(std::make_unique<Platform::KeepAwake>("PlixConference")) {}

WallPaper::~WallPaper() = default;

void WallPaper::keepDisplayOn() { m_keepAwake->hold("A meeting is running"); }

void WallPaper::allowDisplayOff() { m_keepAwake->release(); }

bool WallPaper::isKeepingDisplayOn() const { return m_keepAwake->isHeld(); }
