/*
 * Starts the warm-up child and a timer together, and whichever finishes first decides the result:
 * an exit leaves it at 0, a time-out kills the child and sets 1. Both ways stop the timer and emit
 * done.
 */
#include "openclprocess.h"

#include <cstdio>

#include <QCoreApplication>
#include <QTimer>

OpenCLProcess::OpenCLProcess(QString childProgram, int timeLimitMs)
    : childProgram_(std::move(childProgram)), timeLimitMs_(timeLimitMs) {}

QString OpenCLProcess::defaultChildProgram() {
  return QCoreApplication::applicationDirPath() + "/PlixConferenceOpenCV";
}

void OpenCLProcess::startInitProcess() {
  waitTimer_ = new QTimer();
  connect(waitTimer_, &QTimer::timeout, this, &OpenCLProcess::on_waitTimer);
  waitTimer_->start(timeLimitMs_);

  process_ = new QProcess(this);
  connect(process_, qOverload<int, QProcess::ExitStatus>(&QProcess::finished), this, &OpenCLProcess::on_processExit);
  std::printf("Starting Process - %s\n", qPrintable(childProgram_));
  std::fflush(stdout);
  // The child's output is collected here and never passed on.
  process_->start(childProgram_, {"-mode", "INIT"}, QIODevice::ReadWrite);
}

void OpenCLProcess::stopTimer() {
  // Null before the start and after the first call, so a repeated call does nothing.
  if (!waitTimer_) return;
  waitTimer_->stop();
  delete waitTimer_;
  waitTimer_ = nullptr;
}

void OpenCLProcess::on_waitTimer() {
  stopTimer();
  std::printf("OPENCL Initialization failed\n");
  std::fflush(stdout);
  // waitForFinished emits finished for the killed child; still connected, that would run
  // on_processExit and emit done a second time.
  disconnect(process_, nullptr, this, nullptr);
  process_->kill();
  process_->waitForFinished(5000);
  result_ = 1;
  emit done();
}

void OpenCLProcess::on_processExit(int, QProcess::ExitStatus) {
  stopTimer();
  std::printf("OPENCL Initialization finished\n");
  std::fflush(stdout);
  emit done();
}
