#pragma once

#include <QObject>
#include <QString>
#include <QThread>

// Runs one OpenCL warm-up of the segmentation library on a worker thread.
// Lives on the worker thread after OpenCLInit moves it there.
class Worker : public QObject {
  Q_OBJECT
 public:
  // The model is looked up below the program's folder, wherever the
  // program was started from.
  explicit Worker(const QString &programFolder);

 signals:
  void resultReady();

 public slots:
  // Worker thread.
  void doWork();

 private:
  QString modelDirectory_;
  QString modelPath_;
};

// Worker mode of the OpenCL warm-up tool: emit init() to run the warm-up;
// done() follows once the worker thread has ended. Main thread.
class OpenCLInit : public QObject {
  Q_OBJECT
 public:
  explicit OpenCLInit(const QString &programFolder);
  ~OpenCLInit() override;

 signals:
  void init();
  void done();

 private slots:
  void handleResults();

 private:
  QThread workerThread_;
};
