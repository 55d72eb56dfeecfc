/*
 * Builds alert boxes through one replaceable factory. create(parent) calls the factory when one is
 * set and otherwise makes a PlainAlert; the longer create() fills in whichever box came back
 * through the LaunchAlert interface, so both kinds get the same calls in the same order.
 */
#include "videowindows/videoalerts.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The stand-in box: a title line, the text and OK (and Cancel).
class PlainAlert : public QDialog, public LaunchAlert {
 public:
  explicit PlainAlert(QWidget *parent) : QDialog(parent) {
    auto *layout = new QVBoxLayout(this);
    title = new QLabel(this);
    // Markup in a title or text is shown as typed instead of being rendered.
    title->setTextFormat(Qt::PlainText);
    text = new QLabel(this);
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(title);
    layout->addWidget(text);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  }
  QDialog *launchDialog() override { return this; }
  void setTitle(QString value) override {
    title->setText(value);
    setWindowTitle(value);
  }
  void setDisplayImage(AlertImageType) override {}
  void setDescription(QString value) override { text->setText(value); }
  // Cancel is only hidden, so Escape still rejects a box with a single button.
  void setSingleButtonMode(bool single) override { buttons->button(QDialogButtonBox::Cancel)->setVisible(!single); }

 private:
  QLabel *title;
  QLabel *text;
  QDialogButtonBox *buttons;
};

}  // namespace

VideoAlerts::Factory &VideoAlerts::factory() {
  // Handed out by reference: assigning to the result installs the factory for later create()
  // calls.
  static Factory instance;
  return instance;
}

LaunchAlert *VideoAlerts::create(QWidget *parent) {
  if (factory()) return factory()(parent);
  return new PlainAlert(parent);
}

LaunchAlert *VideoAlerts::create(QWidget *parent, const QString &title, AlertImageType image, const QString &text,
                                 bool singleButton) {
  LaunchAlert *alert = create(parent);
  alert->setTitle(title);
  alert->setDisplayImage(image);
  alert->setDescription(text);
  alert->setSingleButtonMode(singleButton);
  return alert;
}
