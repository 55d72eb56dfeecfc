/*
 * Keeps a shell alive around the bridge: it prints the address, the authority and the folder as
 * lines, then blocks on read until stop() sends one. start() takes the first two lines into this
 * process's environment, so it must run before anything that reads them there.
 */
#include "runbridge.h"

#include "testsupport.h"

bool RunBridge::start() {
  const QString script = QString(". '%1/scripts/meetingbridge.sh'\n"
                                 "meeting_bridge_start '%2' || exit 1\n"
                                 "echo \"SIP_HOST=$QV_SIP_HOST\"\necho \"CA_FILE=$PLIX_CA_FILE\"\n"
                                 "echo \"FOLDER=$MEETING_BRIDGE_FOLDER\"\n"
                                 "read -r line\nmeeting_bridge_stop\necho STOPPED\n")
                             .arg(TestSupport::sourceDir(), TestSupport::binDir());
  if (!m_shell.start("bash", {"-c", script})) return false;
  const QString sipHost = m_shell.waitForLine("SIP_HOST=", 60000).section('=', 1);
  const QString caFile = m_shell.waitForLine("CA_FILE=").section('=', 1);
  if (sipHost.isEmpty() || caFile.isEmpty()) return false;
  qputenv("QV_SIP_HOST", sipHost.toUtf8());
  qputenv("PLIX_CA_FILE", caFile.toUtf8());
  return true;
}

QString RunBridge::folder() {
  if (m_folder.isEmpty()) m_folder = m_shell.waitForLine("FOLDER=", 1000).section('=', 1);
  return m_folder;
}

bool RunBridge::stop(int timeoutMs) {
  // Fetches the folder's line before the shell ends, so that folder() can still name the place
  // after the stop.
  folder();
  m_shell.send("stop");
  return !m_shell.waitForLine("STOPPED", timeoutMs).isEmpty() && m_shell.waitForExit() == 0;
}
