#pragma once

#include <QString>

// A test certificate authority and a server certificate it signed for
// 127.0.0.1 (as an IP address), plus an unrelated authority, made with the
// openssl tool in a folder. Valid for two days.
struct TestCertificates {
  QString caFile;
  QString otherCaFile;
  QString serverCertificate;
  QString serverKey;
  bool make(const QString &folder);
};
