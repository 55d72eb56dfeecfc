// The configuration file's reader and the overlay's writer: whatever the
// file holds, a value written back and read again leaves every key the reader
// took before in place, and the written file reads to its end.

#include <cstddef>
#include <cstdint>

#include "fuzzcheck.h"
#include "shell/configdocument.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
  const ConfigDocument before = ConfigDocument::parse(bytes);
  FUZZ_CHECK(before.isWhole() || !before.fault().isEmpty() || !before.rootIsOurs());

  // Write the last value read (any text the file can carry) into the first
  // key, or into the key the program writes when there is none.
  const QVector<ConfigDocument::Entry> &entries = before.entries();
  const QString section = entries.isEmpty() ? QStringLiteral("QuorvantisSupportSettings") : entries.first().section;
  const QString key = entries.isEmpty() ? QStringLiteral("DisplayCrashDialog") : entries.first().key;
  const QString value = entries.isEmpty() ? QStringLiteral("1") : entries.last().value;
  ConfigDocument written = before;
  written.set(section, key, value);

  const ConfigDocument after = ConfigDocument::parse(written.serialise());
  FUZZ_CHECK(after.isWhole());
  FUZZ_CHECK(after.entries().size() == entries.size() + (before.find(section, key) ? 0 : 1));
  for (const ConfigDocument::Entry &entry : entries) {
    const ConfigDocument::Entry *kept = after.find(entry.section, entry.key);
    FUZZ_CHECK(kept);
    FUZZ_CHECK(kept->value == (entry.section == section && entry.key == key ? value : entry.value));
  }
  return 0;
}
