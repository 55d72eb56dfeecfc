// The Conference Settings page: how the meeting's conference call behaves,
// or the text of a different conference call service instead.

#include <QButtonGroup>
#include <QCheckBox>
#include <QFrame>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTextEdit>

#include <array>

#include "preferences/preferencesdialog.h"
#include "session/plixconference.h"

namespace {

// Bytes of the conference settings record the page edits (index in flags).
enum ConferenceByte {
  // Positions 0 to 2 travel together as the entry triple and 3 to 5 as the exit triple, in this
  // order. Position 9 has no name here, so saving leaves that byte as it was.
  kEntryTone = 0,
  kEntryNamesHost = 1,
  kEntryNamesAll = 2,
  kExitTone = 3,
  kExitNamesHost = 4,
  kExitAnnouncement = 5,
  kCallStartsWithHost = 6,
  kLectureMode = 7,
  kDialOut = 8,
  kHostJoined = 10,
  kHostLeft = 11,
};

using Triple = std::array<int, 3>;

// A text of 8 lines fails on this limit alone, however short it is.
const int kMaxServiceLines = 7;
// Compared with the weighted length, in which a line feed counts twice. This is the limit for a
// text on one line; two or more lines may go up to kMaxServiceLength.
const int kMaxSingleLineLength = 266;
const int kMaxServiceLength = 278;

}  // namespace

// The service text field, customTextEdit, is not in this list, so code that acts on these controls
// has to handle it separately. The pointers refer to widgets that their parent widgets own; the
// caller must not delete them.
QList<QAbstractButton *> PreferencesDialog::conferenceOptionControls() const {
  return {ui->myConferenceSetting,     ui->customConferenceSettings, ui->noneRequestCheckBox,
          ui->nameRequestCheckBox,     ui->nameCompanyRequestCheckBox, ui->audioToneCheckBox,
          ui->namesHostCheckBox,       ui->namesAllCheckBox,         ui->silenceCheckBox,
          ui->audioToneExit,           ui->namesHostExit,            ui->namesAllExit,
          ui->silenceExit,             ui->callStartHostJoin,        ui->callStartWhencallJoins,
          ui->dialOutCheckbox,         ui->displayTollFreeCheckbox,  ui->muteAllCheckBox,
          ui->chatToHostOnlyCheckBox,  ui->dndParticipantCount,      ui->hostJoinedAnnouncement,
          ui->hostLeftAnnouncement};
}

// Shows one of the two frames and moves the two chat boxes under it. Those boxes belong to the
// page and to neither frame, so they stay visible in both modes. The text frame ends at y 150 (70
// + 80), hence 170 and 200. In the other mode the last option ends at 365 (50 + 295 + 20), hence
// 375 and 405.
void PreferencesDialog::applyCustomConferenceLayout(bool custom) {
  ui->myConferenceFrame->setVisible(!custom);
  ui->customizeConferenceFrame->setVisible(custom);
  ui->chatToHostOnlyCheckBox->move(30, custom ? 170 : 375);
  ui->dndParticipantCount->move(30, custom ? 200 : 405);
}

namespace {

// Checks exactly one box of an exclusive group, or none.
void checkOnly(QCheckBox *box) {
  // A box without a group is simply checked, and no other box changes.
  QButtonGroup *group = box->group();
  // An exclusive QButtonGroup does not let its checked button be unchecked, so the rule is lifted
  // while the members are cleared and put back at the end.
  if (group) group->setExclusive(false);
  if (group)
    for (QAbstractButton *member : group->buttons()) member->setChecked(false);
  // setChecked does not emit clicked, so the on_..._clicked slots below do not run from here. That
  // lets them call checkOnly without calling each other.
  box->setChecked(true);
  if (group) group->setExclusive(true);
}

// Gives the page's choice in the order of bytes 0 to 2: tone, names to host, names to all.
// Silence, or no box at all, gives three zeros. The save and the comparison with the stored record
// both use it, so they agree on what a choice means.
Triple entryTriple(const PreferencesForm &ui) {
  if (ui.audioToneCheckBox->isChecked()) return {1, 0, 0};
  if (ui.namesHostCheckBox->isChecked()) return {0, 1, 0};
  if (ui.namesAllCheckBox->isChecked()) return {0, 0, 1};
  return {0, 0, 0};
}

// Unlike on entry, the third value is set for every exit choice except silence. Names (HOST) gives
// {0, 1, 1} and Names (ALL) gives {0, 0, 1}, so the first two values tell the choices apart once
// the third is set.
Triple exitTriple(const PreferencesForm &ui) {
  if (ui.audioToneExit->isChecked()) return {1, 0, 1};
  if (ui.namesHostExit->isChecked()) return {0, 1, 1};
  if (ui.namesAllExit->isChecked()) return {0, 0, 1};
  return {0, 0, 0};
}

// With no request box checked, the value passed in comes back, so a save does not replace the
// stored mode with a guess.
int checkedRequestMode(const PreferencesForm &ui, int unchanged) {
  if (ui.noneRequestCheckBox->isChecked()) return 0;
  if (ui.nameRequestCheckBox->isChecked()) return 1;
  if (ui.nameCompanyRequestCheckBox->isChecked()) return 2;
  return unchanged;
}

// The service text's failure, or an empty text when it passes.
QString serviceTextFailure(const QString &typed) {
  // Blanks and line feeds at either end do not count towards the limits, and a text made of
  // nothing else is treated as empty.
  const QString text = typed.trimmed();
  // Matches a "<", at least one character other than ">", then a ">", even across lines. "<b>" is
  // refused, and so is "a < 5, b > 3"; "a < 5" and "<>" pass.
  if (QRegularExpression("<[^>]+>").match(text).hasMatch())
    return "In Customize Service Detail HTML/XML injection is not allowed";
  if (text.isEmpty()) return "Conference Details cannot be empty";
  const int length = text.size();
  const int lineFeeds = text.count('\n');
  const int lines = lineFeeds + 1;
  // Line feeds are already part of length and are added once more here. A text of 250 characters
  // with 3 line feeds among them has 4 lines and weighs 253.
  const int weighted = length + lineFeeds;
  // A single line of 270 characters fails, being over 266. A text of 269 characters with one line
  // feed also weighs 270 but has two lines, so it fits under 278. From 279 on, no number of lines
  // helps.
  const bool fits = lines <= kMaxServiceLines &&
                    (weighted <= kMaxSingleLineLength || (weighted <= kMaxServiceLength && lines >= 2));
  return fits ? QString() : "Conference Details maximum characters/new-lines limit exceeded";
}

}  // namespace

// Copies the stored records into the page. The option boxes are filled during a meeting only; the
// service text and the choice between the two modes are loaded in either case.
void PreferencesDialog::loadConferenceSettingsTab() {
  const uint8_t *flags = conferenceSettings.flags;
  if (meeting.inMeeting) {
    const std::pair<QCheckBox *, bool> plain[] = {
        {ui->chatToHostOnlyCheckBox, meetingCustomInfo.firstSetting != 0},
        {ui->dndParticipantCount, meetingCustomInfo.secondSetting != 0},
        {ui->muteAllCheckBox, flags[kLectureMode] != 0},
        {ui->hostJoinedAnnouncement, flags[kHostJoined] != 0},
        {ui->hostLeftAnnouncement, flags[kHostLeft] != 0},
        {ui->dialOutCheckbox, flags[kDialOut] != 0},
        {ui->displayTollFreeCheckbox, meetingCustomInfo.tollFreeDisplay != 0}};
    for (const auto &box : plain) box.first->setChecked(box.second);

    // 0 asks callers for nothing, 1 for the name, 2 for name and company. The order of the
    // requests array must match these numbers, as checkedRequestMode turns the boxes back into
    // them.
    const int mode = conferenceSettings.value;
    QCheckBox *const requests[] = {ui->noneRequestCheckBox, ui->nameRequestCheckBox, ui->nameCompanyRequestCheckBox};
    // The range check guards the array index. For another value the request boxes keep the state
    // they had.
    if (mode >= 0 && mode <= 2) checkOnly(requests[mode]);
    const bool namesCollected = mode == 1 || mode == 2;
    ui->namesHostExit->setEnabled(mode != 0);
    ui->namesAllExit->setEnabled(mode != 0);

    // The tone wins over the name bytes, and those count only if names are requested. With mode 0
    // and the names-to-host byte set, the page therefore shows Silence.
    if (flags[kEntryTone])
      checkOnly(ui->audioToneCheckBox);
    else if (namesCollected && flags[kEntryNamesHost])
      checkOnly(ui->namesHostCheckBox);
    else if (namesCollected && flags[kEntryNamesAll])
      checkOnly(ui->namesAllCheckBox);
    else
      checkOnly(ui->silenceCheckBox);

    // Reads back what exitTriple writes: the announcement byte decides whether anything is
    // announced, then tone and host are tested, and names to all is what remains. {0, 1, 1} gives
    // Names (HOST) and {0, 0, 1} gives Names (ALL).
    if (namesCollected && flags[kExitAnnouncement])
      checkOnly(flags[kExitTone] ? ui->audioToneExit : flags[kExitNamesHost] ? ui->namesHostExit : ui->namesAllExit);
    else if (!namesCollected && flags[kExitTone] && flags[kExitAnnouncement])
      checkOnly(ui->audioToneExit);
    else
      checkOnly(ui->silenceExit);

    checkOnly(flags[kCallStartsWithHost] ? ui->callStartHostJoin : ui->callStartWhencallJoins);
  }
  // No separate flag records the mode: a stored service text that is not empty means the different
  // service is in use.
  const bool custom = !meetingCustomInfo.customInfo.isEmpty();
  // setPlainText emits textChanged, whose slot compares the page with the records. The initialized
  // test there stops it while the dialog is still being set up.
  if (custom) ui->customTextEdit->setPlainText(meetingCustomInfo.customInfo);
  ui->customConferenceSettings->setChecked(custom);
  ui->myConferenceSetting->setChecked(!custom);
  // Checking the radio buttons from code emits no clicked signal, so the layout has to be applied
  // here.
  applyCustomConferenceLayout(custom);
}

void PreferencesDialog::on_customConferenceSettings_clicked() {
  applyCustomConferenceLayout(true);
  ui->customTextEdit->setEnabled(true);
  // An error text kept from a failed save belongs to the service text, so the save state is
  // refreshed when that text comes back into view.
  if (!conferenceSettingsErrorText.isEmpty()) updateSaveState();
  updateConferenceSettingsButtons();
}

void PreferencesDialog::on_myConferenceSetting_clicked() {
  applyCustomConferenceLayout(false);
  // Hides the banner but keeps the error text, so that a switch back to the service text can bring
  // it up again. The comparison below drops the text if the page matches the stored records.
  if (!conferenceSettingsErrorText.isEmpty()) hideErrorBanner();
  updateConferenceSettingsButtons();
}

// Without names collected on entry, nobody can be announced by name.
void PreferencesDialog::onRequestBoxClicked() {
  const bool namesCollected = ui->nameRequestCheckBox->isChecked() || ui->nameCompanyRequestCheckBox->isChecked();
  // A new request choice replaces the announcement choices. Name, or Name and Company, selects
  // Names (HOST) for entry and exit; None selects the audio tone on entry and silence on exit.
  checkOnly(namesCollected ? ui->namesHostCheckBox : ui->audioToneCheckBox);
  checkOnly(namesCollected ? ui->namesHostExit : ui->silenceExit);
  ui->namesHostExit->setEnabled(namesCollected);
  ui->namesAllExit->setEnabled(namesCollected);
  updateConferenceSettingsButtons();
}

// Announcing names needs names to be requested.
void PreferencesDialog::onNamesOnEntryClicked() {
  // With None checked, a click on an entry name box switches the request to Name and sets the exit
  // to Names (HOST). If names are already requested, the exit choice stays as it is.
  if (!ui->nameRequestCheckBox->isChecked() && !ui->nameCompanyRequestCheckBox->isChecked()) {
    checkOnly(ui->nameRequestCheckBox);
    checkOnly(ui->namesHostExit);
    ui->namesHostExit->setEnabled(true);
    ui->namesAllExit->setEnabled(true);
  }
  updateConferenceSettingsButtons();
}

// These names have the on_object_signal form that Qt's connectSlotsByName looks for. Keep them in
// step with the object names given in buildConferencePage.
void PreferencesDialog::on_noneRequestCheckBox_clicked() { onRequestBoxClicked(); }
void PreferencesDialog::on_nameRequestCheckBox_clicked() { onRequestBoxClicked(); }
void PreferencesDialog::on_nameCompanyRequestCheckBox_clicked() { onRequestBoxClicked(); }
void PreferencesDialog::on_namesHostCheckBox_clicked() { onNamesOnEntryClicked(); }
void PreferencesDialog::on_namesAllCheckBox_clicked() { onNamesOnEntryClicked(); }
void PreferencesDialog::on_audioToneCheckBox_clicked() { updateConferenceSettingsButtons(); }
void PreferencesDialog::on_silenceCheckBox_clicked() { updateConferenceSettingsButtons(); }
void PreferencesDialog::on_audioToneExit_clicked() { updateConferenceSettingsButtons(); }
void PreferencesDialog::on_namesHostExit_clicked() { updateConferenceSettingsButtons(); }
void PreferencesDialog::on_namesAllExit_clicked() { updateConferenceSettingsButtons(); }
void PreferencesDialog::on_silenceExit_clicked() { updateConferenceSettingsButtons(); }
void PreferencesDialog::on_callStartHostJoin_clicked() { updateConferenceSettingsButtons(); }
void PreferencesDialog::on_callStartWhencallJoins_clicked() { updateConferenceSettingsButtons(); }
void PreferencesDialog::on_dialOutCheckbox_clicked() { updateConferenceSettingsButtons(); }
void PreferencesDialog::on_displayTollFreeCheckbox_clicked() { updateConferenceSettingsButtons(); }
void PreferencesDialog::on_muteAllCheckBox_clicked() { updateConferenceSettingsButtons(); }
void PreferencesDialog::on_chatToHostOnlyCheckBox_clicked() { updateConferenceSettingsButtons(); }
void PreferencesDialog::on_dndParticipantCount_clicked() { updateConferenceSettingsButtons(); }
void PreferencesDialog::on_hostJoinedAnnouncement_clicked() { updateConferenceSettingsButtons(); }
void PreferencesDialog::on_hostLeftAnnouncement_clicked() { updateConferenceSettingsButtons(); }
// Unlike clicked, textChanged is also emitted when code sets or clears the text, as
// loadConferenceSettingsTab and applyLooks do.
void PreferencesDialog::on_customTextEdit_textChanged() { updateConferenceSettingsButtons(); }

// Compares the page with the stored records from scratch on each call, so undoing an edit by hand
// also takes back the pending change.
void PreferencesDialog::updateConferenceSettingsButtons() {
  if (!initialized) return;
  const uint8_t *flags = conferenceSettings.flags;
  const QString &service = meetingCustomInfo.customInfo;
  const bool custom = ui->customConferenceSettings->isChecked();
  // The two chat boxes are visible in both modes, so both branches below use this result.
  const bool chatDiffers = ui->chatToHostOnlyCheckBox->isChecked() != (meetingCustomInfo.firstSetting != 0) ||
                           ui->dndParticipantCount->isChecked() != (meetingCustomInfo.secondSetting != 0);
  // True if the chosen mode is not the stored one. With the different service checked and no text
  // stored, this compares true with false and gives a difference.
  bool differs = custom != !service.isEmpty();
  if (custom) differs = differs || ui->customTextEdit->toPlainText() != service || chatDiffers;
  // With the different service chosen, the options below are hidden and their state does not count
  // as a change.
  if (ui->myConferenceSetting->isChecked()) {
    const int mode = conferenceSettings.value;
    // A box counts only when it is checked, so a page without any request box checked shows no
    // difference here.
    const bool requestDiffers = (ui->noneRequestCheckBox->isChecked() && mode != 0) ||
                                (ui->nameRequestCheckBox->isChecked() && mode != 1) ||
                                (ui->nameCompanyRequestCheckBox->isChecked() && mode != 2);
    const Triple entry = entryTriple(*ui);
    const Triple exit = exitTriple(*ui);
    differs = differs || requestDiffers || chatDiffers ||
              ui->muteAllCheckBox->isChecked() != (flags[kLectureMode] != 0) ||
              ui->callStartHostJoin->isChecked() != (flags[kCallStartsWithHost] != 0) ||
              ui->callStartWhencallJoins->isChecked() != (flags[kCallStartsWithHost] == 0) ||
              ui->dialOutCheckbox->isChecked() != (flags[kDialOut] != 0) ||
              ui->displayTollFreeCheckbox->isChecked() != (meetingCustomInfo.tollFreeDisplay != 0) ||
              ui->hostJoinedAnnouncement->isChecked() != (flags[kHostJoined] != 0) ||
              ui->hostLeftAnnouncement->isChecked() != (flags[kHostLeft] != 0) ||
              entry != Triple{flags[kEntryTone], flags[kEntryNamesHost], flags[kEntryNamesAll]} ||
              exit != Triple{flags[kExitTone], flags[kExitNamesHost], flags[kExitAnnouncement]};
  }
  if (differs) {
    showPendingLook();
    conferenceSettingsChanged = true;
    return;
  }
  // Reached only if the page matches the records. The error text goes as well, because the input
  // it was about is no longer there.
  conferenceSettingsChanged = false;
  conferenceSettingsErrorText.clear();
  updateSaveState();
}

// Checks the service text first and writes afterwards, so a false result leaves both records
// untouched. It fills conferenceSettings and meetingCustomInfo in memory.
bool PreferencesDialog::saveConferenceSettingsTab() {
  conferenceSettingsErrorText.clear();
  updateSaveState();
  const bool custom = ui->customConferenceSettings->isChecked();
  if (custom) {
    const QString failure = serviceTextFailure(ui->customTextEdit->toPlainText());
    if (!failure.isEmpty()) {
      conferenceSettingsErrorText = failure;
      updateSaveState();
      return false;
    }
  }
  // Choosing one's own settings stores an empty text, which is how the next load recognises that
  // mode. An earlier service text is lost with it.
  meetingCustomInfo.customInfo = custom ? ui->customTextEdit->toPlainText() : QString();
  meetingCustomInfo.firstSetting = ui->chatToHostOnlyCheckBox->isChecked() ? 1 : 0;
  meetingCustomInfo.secondSetting = ui->dndParticipantCount->isChecked() ? 1 : 0;
  meetingCustomInfo.tollFreeDisplay = ui->displayTollFreeCheckbox->isChecked() ? 1 : 0;

  // The option bytes are written in both modes, from the hidden boxes as well.
  uint8_t *flags = conferenceSettings.flags;
  flags[kHostJoined] = ui->hostJoinedAnnouncement->isChecked();
  flags[kHostLeft] = ui->hostLeftAnnouncement->isChecked();
  // The old value goes in as the fallback for a page with no request box checked.
  conferenceSettings.value = checkedRequestMode(*ui, conferenceSettings.value);
  const Triple entry = entryTriple(*ui);
  const Triple exit = exitTriple(*ui);
  flags[kEntryTone] = entry[0];
  flags[kEntryNamesHost] = entry[1];
  flags[kEntryNamesAll] = entry[2];
  flags[kExitTone] = exit[0];
  flags[kExitNamesHost] = exit[1];
  flags[kExitAnnouncement] = exit[2];
  flags[kCallStartsWithHost] = ui->callStartHostJoin->isChecked();
  flags[kLectureMode] = ui->muteAllCheckBox->isChecked();
  flags[kDialOut] = ui->dialOutCheckbox->isChecked();
  conferenceSettingsErrorText.clear();
  updateSaveState();
  return true;
}
