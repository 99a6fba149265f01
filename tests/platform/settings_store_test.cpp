/*
 * Tests SettingsStore against the native per-user settings file of organisation "vexorium" and
 * application "OrvelSetup". Integers and strings written through one store come back through a
 * second store made after Sync. A name never written reads as Missing. Values planted by a
 * separate QSettings on the same scope show how values of other types read: as WrongType with a
 * zero or empty value. The TempSettingsHome member gives each test its own settings folder, which
 * is where the file checked by path lies.
 */
#include "platform/settings_store.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <limits>

#include "support/temp_settings_home.h"

namespace orvel {
namespace {

using ReadStatus = SettingsStore::ReadStatus;

class SettingsStoreTest : public ::testing::Test {
 protected:
  // Another program's view of the same values, to plant values of other types.
  static void PlantRaw(const QString& name, const QVariant& value) {
    // Same format, scope, organisation and application as the store under test, so the value
    // planted here is the one the store finds.
    QSettings raw(QSettings::NativeFormat, QSettings::UserScope, "vexorium", "OrvelSetup");
    raw.setValue(name, value);
    // sync flushes the value to the file before the store under test is created.
    raw.sync();
  }

  // Per-test settings home; the path check in the first test is resolved against it with filePath.
  testing::TempSettingsHome home;
};

TEST_F(SettingsStoreTest, IntegersRoundTripThroughTheFileUnderTheOrganisationFolder) {
  // Covers zero, small and byte-boundary values, negatives and both int32 limits. Each is stored
  // under its decimal text, e.g. -126 as "v-126".
  const std::int32_t values[] = {0,
                                 1,
                                 44,
                                 255,
                                 300,
                                 -1,
                                 -126,
                                 std::numeric_limits<std::int32_t>::max(),
                                 std::numeric_limits<std::int32_t>::min()};
  {
    // Scoped so this store is gone after Sync, and the second store below has to get the values
    // from the file.
    SettingsStore store;
    for (std::int32_t v : values) store.WriteInt("v" + std::to_string(v), v);
    store.WriteInt("ComPort", 7);
    EXPECT_TRUE(store.Sync());
  }
  // On Unix, QSettings in native format keeps an organisation's application at
  // <organisation>/<application>.conf under the settings home.
  EXPECT_TRUE(QFileInfo::exists(home.filePath("vexorium/OrvelSetup.conf")));

  SettingsStore store;
  for (std::int32_t v : values) {
    const SettingsStore::IntRead read = store.ReadInt("v" + std::to_string(v));
    EXPECT_EQ(read.status, ReadStatus::Ok) << v;
    EXPECT_EQ(read.value, v);
  }
  EXPECT_EQ(store.ReadInt("ComPort").value, 7);
  store.WriteInt("ComPort", 3);  // replaced
  // Read back through the same store without Sync, so a write is visible at once.
  EXPECT_EQ(store.ReadInt("ComPort").value, 3);
}

TEST_F(SettingsStoreTest, ExistsOnlyForWrittenNames) {
  SettingsStore store;
  EXPECT_FALSE(store.Exists("Tasten"));
  // A missing name reads as 0 with status Missing, so only the status tells it apart from a stored
  // 0.
  const SettingsStore::IntRead missing = store.ReadInt("Tasten");
  EXPECT_EQ(missing.status, ReadStatus::Missing);
  EXPECT_EQ(missing.value, 0);

  store.WriteInt("Tasten", 0);
  EXPECT_TRUE(store.Exists("Tasten"));
  EXPECT_FALSE(store.Exists("tasten2"));
}

TEST_F(SettingsStoreTest, ValuesOfAnotherTypeReadAsWrongType) {
  // Only whole decimal text within int32 reads as Ok. "2147483648" is INT32_MAX + 1 and
  // "-2147483649" is INT32_MIN - 1, so both are WrongType, like hex, a fraction, the 64-bit value
  // 2^40, a list and bytes.
  const struct {
    const char* name;
    QVariant value;
    ReadStatus status;
    std::int32_t expected;
  } cases[] = {
      {"text", QString("abc"), ReadStatus::WrongType, 0},
      {"empty", QString(""), ReadStatus::WrongType, 0},
      {"fraction", QString("1.5"), ReadStatus::WrongType, 0},
      {"hex", QString("0x10"), ReadStatus::WrongType, 0},
      {"tooLarge", QString("2147483648"), ReadStatus::WrongType, 0},
      {"tooSmall", QString("-2147483649"), ReadStatus::WrongType, 0},
      {"quadWord", QVariant(qlonglong{1} << 40), ReadStatus::WrongType, 0},
      {"list", QStringList{"1", "2"}, ReadStatus::WrongType, 0},
      {"binary", QByteArray("\x01\x02", 2), ReadStatus::WrongType, 0},
      {"digits", QString("128"), ReadStatus::Ok, 128},  // how a text file holds any integer
      {"negative", QString("-5"), ReadStatus::Ok, -5},
  };
  for (const auto& c : cases) PlantRaw(c.name, c.value);

  SettingsStore store;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Exists holds for every planted value whatever its type; only the read reports the mismatch.
    EXPECT_TRUE(store.Exists(c.name));
    const SettingsStore::IntRead read = store.ReadInt(c.name);
    EXPECT_EQ(read.status, c.status);
    EXPECT_EQ(read.value, c.expected);
  }
}

TEST_F(SettingsStoreTest, StringsRoundTripWithTheCharactersTheFileFormatTreatsSpecially) {
  // Separators, list and comment characters, escapes, umlauts, a path with blanks, and nothing at all.
  const std::string values[] = {
      ";", ",", "1,2", "=", "\"", "\\", "@x", "#", " ; ", "\t", "Grüße °C", "/home/a user/Log 1.csv", ""};
  {
    SettingsStore store;
    for (std::size_t i = 0; i < std::size(values); ++i) store.WriteString("s" + std::to_string(i), values[i]);
    EXPECT_TRUE(store.Sync());
  }
  SettingsStore store;
  for (std::size_t i = 0; i < std::size(values); ++i) {
    const SettingsStore::StringRead read = store.ReadString("s" + std::to_string(i));
    EXPECT_EQ(read.status, ReadStatus::Ok) << values[i];
    EXPECT_EQ(read.value, values[i]);
  }
  EXPECT_EQ(store.ReadString("absent").status, ReadStatus::Missing);
}

TEST_F(SettingsStoreTest, StringReadsOfOtherTypes) {
  PlantRaw("list", QStringList{"a", "b"});
  PlantRaw("binary", QByteArray("\x01\x02", 2));
  PlantRaw("number", 5);  // typed as the registry types it
  SettingsStore store;
  // Each of these reads WrongType with an empty value, not a converted or joined text.
  for (const char* name : {"list", "binary", "number"}) {
    const SettingsStore::StringRead read = store.ReadString(name);
    EXPECT_EQ(read.status, ReadStatus::WrongType) << name;
    EXPECT_EQ(read.value, "") << name;
  }
}

TEST_F(SettingsStoreTest, SyncReportsAFolderThatCannotBeCreated) {
  // A file where the organisation folder belongs.
  QFile blocker(home.filePath("vexorium"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  SettingsStore store;
  store.WriteInt("ComPort", 1);
  // WriteInt gives no result; the folder that cannot be created shows only in Sync returning
  // false.
  EXPECT_FALSE(store.Sync());
}

}  // namespace
}  // namespace orvel
