#pragma once

#include <QObject>
#include <QProcess>
#include <QString>

class QTimer;

// Supervisor mode of the OpenCL warm-up tool: runs the warm-up in a second
// copy of the program and kills it when it takes longer than the limit, so a
// hanging OpenCL driver cannot block whoever started the tool. Main thread.
class OpenCLProcess : public QObject {
  Q_OBJECT
 public:
  static constexpr int kTimeLimitMs = 120000;

  // By default the child is this program, from the program's folder.
  explicit OpenCLProcess(QString childProgram = defaultChildProgram(), int timeLimitMs = kTimeLimitMs);

  // Starts the time limit and the child ("-mode" "INIT").
  void startInitProcess();
  // 0 when the child ended within the limit (however it ended), 1 after a
  // time-out; the program's exit code.
  int result() const { return result_; }

  static QString defaultChildProgram();

 signals:
  void done();

 private slots:
  void on_waitTimer();
  void on_processExit(int exitCode, QProcess::ExitStatus exitStatus);

 private:
  void stopTimer();

  QString childProgram_;
  int timeLimitMs_;
  QProcess *process_ = nullptr;
  QTimer *waitTimer_ = nullptr;
  int result_ = 0;
};
