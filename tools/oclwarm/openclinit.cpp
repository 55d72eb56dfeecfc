/*
 * Runs the OpenCL warm-up on a worker thread and reports its end to the main thread: init is
 * queued to doWork, resultReady is queued back to handleResults, and done follows once the thread
 * has stopped.
 */
#include "openclinit.h"

#include <cstdio>
#include <exception>
#include <iostream>

#include "segmask/initopencl.h"

Worker::Worker(const QString &programFolder)
    : modelDirectory_(programFolder + "/resource/bgrp/models/"),
      modelPath_(modelDirectory_ + "deeplab_human_161.pb") {}

void Worker::doWork() {
  std::cout << "OPENCL Initialization" << std::endl;
  try {
    InitOpenCL warmUp(modelPath_.toStdString());
  } catch (const std::exception &e) {
    // A warm-up that throws is only printed; resultReady still follows, so the program ends either
    // way.
    std::cerr << e.what();
  }
  std::cout << "OPENCL Initialization done" << std::endl;
  emit resultReady();
}

OpenCLInit::OpenCLInit(const QString &programFolder) {
  auto *worker = new Worker(programFolder);
  worker->moveToThread(&workerThread_);
  connect(&workerThread_, &QThread::finished, worker, &QObject::deleteLater);
  connect(this, &OpenCLInit::init, worker, &Worker::doWork);
  connect(worker, &Worker::resultReady, this, &OpenCLInit::handleResults);
  workerThread_.start();
}

OpenCLInit::~OpenCLInit() {
  workerThread_.quit();
  workerThread_.wait();
}

void OpenCLInit::handleResults() {
  workerThread_.quit();
  workerThread_.wait();
  emit done();
}
