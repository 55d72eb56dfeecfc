/*
 * Merges the flags of changes kept while another runs; a null meeting or empty token map leaves
 * the earlier one standing, and taking clears it.
 */
#include "video/capturechanges.h"

void CaptureChanges::keep(int flags, pConferenceInfo info, const QMap<QString, QString> &tokens) {
  m_kept.flags |= flags;
  if (info) m_kept.info = info;
  if (!tokens.isEmpty()) m_kept.tokens = tokens;
}

CaptureChanges::Change CaptureChanges::take() {
  const Change change = m_kept;
  m_kept = Change();
  return change;
}

bool CaptureChanges::takeRelease() {
  const bool release = m_release;
  m_release = false;
  return release;
}
