// The yardstick of bench_startquit and bench_idlecost: a minimal Qt dialog
// program ("BenchDialog", one label and an OK button) that ends when OK is
// pressed or on SIGTERM. With --text-field a line edit below the label holds
// the keyboard focus, its cursor blinking as in a sign-in window.
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QSocketNotifier>
#include <QVBoxLayout>

#include <csignal>
#include <unistd.h>

namespace {

int g_signalPipe[2];

void onTerminate(int) {
  const char byte = 1;
  (void)!::write(g_signalPipe[1], &byte, 1);
}

}  // namespace

int main(int argc, char **argv) {
  QApplication app(argc, argv);
  if (::pipe(g_signalPipe) != 0) return 1;
  QSocketNotifier terminate(g_signalPipe[0], QSocketNotifier::Read);
  QObject::connect(&terminate, &QSocketNotifier::activated, &app, &QApplication::quit);
  std::signal(SIGTERM, onTerminate);

  QDialog dialog;
  dialog.setWindowTitle("BenchDialog");
  auto *layout = new QVBoxLayout(&dialog);
  layout->addWidget(new QLabel("A minimal Qt dialog"));
  if (app.arguments().contains("--text-field")) {
    auto *field = new QLineEdit;
    layout->addWidget(field);
    field->setFocus();
  }
  auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok);
  layout->addWidget(buttons);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(&dialog, &QDialog::finished, &app, &QApplication::quit);
  dialog.show();
  return app.exec();
}
