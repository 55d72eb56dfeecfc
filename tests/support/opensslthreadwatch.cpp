/*
 * Counts OpenSSL's frees on an ending thread through replaced memory functions. install() comes
 * first, then watchThisThread() on the watched thread, then freesAtTheEnd() on another; two
 * semaphores hand control between them.
 */
#include "opensslthreadwatch.h"

#include <openssl/crypto.h>
#include <pthread.h>
#include <unistd.h>

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QSemaphore>
#include <QThread>
#include <atomic>
#include <cstdlib>

namespace {

constexpr int kWaitMs = 10000;

std::atomic<pid_t> g_watched{0};
std::atomic<bool> g_counting{false};
std::atomic<int> g_frees{0};
pthread_key_t g_endKey;
QSemaphore g_endReached;
QSemaphore g_endLetGo;

void *cryptoMalloc(size_t size, const char *, int) { return std::malloc(size); }
void *cryptoRealloc(void *block, size_t size, const char *, int) { return std::realloc(block, size); }
void cryptoFree(void *block, const char *, int) {
  if (block && g_counting && gettid() == g_watched) ++g_frees;
  std::free(block);
}

void holdEnd(void *) {
  g_endReached.release();
  g_endLetGo.tryAcquire(1, kWaitMs);
}

}  // namespace

bool OpenSslThreadWatch::install() {
  return pthread_key_create(&g_endKey, holdEnd) == 0 &&
         CRYPTO_set_mem_functions(cryptoMalloc, cryptoRealloc, cryptoFree) == 1;
}

void OpenSslThreadWatch::watchThisThread() {
  g_watched = gettid();
  // Key destructors run only for non-null values, so some non-null pointer must be stored.
  pthread_setspecific(g_endKey, &g_endKey);
}

int OpenSslThreadWatch::freesAtTheEnd() {
  if (!g_endReached.tryAcquire(1, kWaitMs)) return -1;
  // The count starts while the thread is still held, so its first free is not lost.
  g_frees = 0;
  g_counting = true;
  g_endLetGo.release();
  // This entry disappears once the kernel thread is gone, after its remaining destructors have
  // run.
  const QString task = QStringLiteral("/proc/self/task/%1").arg(g_watched.load());
  QDeadlineTimer deadline(kWaitMs);
  while (QFileInfo::exists(task) && !deadline.hasExpired()) QThread::msleep(5);
  g_counting = false;
  return QFileInfo::exists(task) ? -1 : g_frees.load();
}
