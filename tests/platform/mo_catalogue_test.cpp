#include "platform/mo_catalogue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

namespace orvel {
namespace {

std::string ReadCatalogue(const std::string& name) {
  std::ifstream file(std::string(ORVEL_TEST_CATALOGUES) + "/" + name, std::ios::binary);
  EXPECT_TRUE(file) << name;
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Little-endian words, as msgfmt writes them on this machine.
std::uint32_t GetWord(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (std::size_t i = 4; i-- > 0;) value = (value << 8) | static_cast<std::uint8_t>(bytes[at + i]);
  return value;
}

class MoCatalogueLayouts : public ::testing::TestWithParam<const char*> {};

TEST_P(MoCatalogueLayouts, ReadsWhatMsgfmtWrote) {
  std::string error;
  const auto catalogue = MoCatalogue::Parse(ReadCatalogue(GetParam()), &error);
  ASSERT_TRUE(catalogue) << error;

  const struct {
    const char* msgid;
    const char* translation;  // nullptr: none
  } cases[] = {
      {"Uhr stellen", "Set clock"},
      {"Übertrage zum BC", "Send to BC"},
      {"%d Ports gefunden:", "%d ports found:"},
      {"ACHTUNG:\nSollen alle Einstellungen zum BC übertragen werden?\n",
       "WARNING:\nSend all settings to the BC?\n"},
      {"Datei", "file"},  // the first form of a plural entry
      {"Aus", nullptr},   // only with a context
      {"Noch nicht übersetzt", nullptr},
      {"", nullptr},  // the header is no translation
      {"Uhr", nullptr},
  };
  for (const auto& c : cases) {
    const std::string* found = catalogue->Find(c.msgid);
    if (c.translation) {
      ASSERT_NE(found, nullptr) << c.msgid;
      EXPECT_EQ(*found, c.translation);
    } else {
      EXPECT_EQ(found, nullptr) << c.msgid;
    }
  }
  EXPECT_TRUE(catalogue->rejected().empty());
}

INSTANTIATE_TEST_SUITE_P(ByteOrdersAndHashTable, MoCatalogueLayouts,
                         ::testing::Values("sample.mo", "sample_be.mo", "sample_nohash.mo"));

TEST(MoCatalogue, UsesOnlyTranslationsWithTheConversionsOfTheirMsgid) {
  const auto catalogue = MoCatalogue::Parse(ReadCatalogue("conversions.mo"));
  ASSERT_TRUE(catalogue);
  const struct {
    const char* msgid;
    bool used;
  } cases[] = {
      {"%d. port-ID: %lu", true},
      {"In %s gespeichert", true},
      {"%s von %d", true},     // reordered by position
      {"Wert %5.1f", true},    // flags, width and precision may differ
      {"%x hex", true},        // signed and unsigned of one size
      {"100%% fertig", true},  // %% takes no argument
      {"Verbr.%", true},       // a lone % neither
      {"%d Ports gefunden:", false},
      {"%d. port: COM%lu", false},  // length modifier dropped
      {"BC Version -->V%d.%d%d", false},
      {"%s und %d", false},   // positional and sequential mixed
      {"%s oder %d", false},  // a position left out
      {"Wert %f", false},
      {"%*d Zeichen", false},  // a star is none of the program's conversions
      {"Fortschritt 50%%", false},
      {"Nur Text", false},
      {"Ohne Format", false},  // %n writes through an argument
      {"%c Taste", false},
  };
  std::size_t rejected = 0;
  for (const auto& c : cases) {
    EXPECT_EQ(catalogue->Find(c.msgid) != nullptr, c.used) << c.msgid;
    if (!c.used) {
      ++rejected;
      EXPECT_NE(std::find(catalogue->rejected().begin(), catalogue->rejected().end(), c.msgid),
                catalogue->rejected().end())
          << c.msgid;
    }
  }
  EXPECT_EQ(catalogue->rejected().size(), rejected);
}

// Kept only where both keep to the program's own grammar of conversions and read the same arguments; a
// translation that lets printf read anything else falls back to the German text.
TEST(MoCatalogue, ATranslationMustReadTheArgumentsOfItsMsgidUnderTheProgramsGrammar) {
  const struct {
    const char* msgid;
    const char* translation;
    bool taken;
  } cases[] = {
      {"In %s gespeichert", "Saved in %s", true},
      {"%s von %d", "%2$d of %1$s", true},  // reordered by position
      {"%d %d", "%2$d %1$d", true},
      {"%s: %d", "%1$-20s: %2$+5d", true},  // flags and width after a position
      {"%d. port-ID: %lu", "%d. port ID: %lu", true},
      {"%d. port: COM%lu", "%2$lu: %1$d. port", true},
      {"%x hex", "%u hex", true},
      {"%02X", "%#04x", true},
      {"Wert %5.1f", "value %-.2f", true},
      {"Wert %5.1f", "value %99.99f", true},  // two digits each at most
      {"%c Taste", "%c key", true},
      {"100%% fertig", "100%% done", true},
      {"Nur Text", "Just text", true},
      {"Verbr.%", "Cons.%", true},  // no arguments: never formatted
      {"Korrektur in %", "Correction in %", true},
      {"Nur Text", "100%% text", true},
      {"Verbr.%", "Cons.%s", false},
      {"Nur Text", "Text with %s", false},
      {"Nur Text", "Text with %n", false},
      // Measured: printf took the string's pointer as a width and built a line of a gigabyte.
      {"Der gespeicherte Wert \"%s\" ist keine Zahl und wird übergangen.",
       "The stored value \"%1$*s\" is not a number and is skipped.", false},
      {"%d km", "%Ld km", false},  // a 64-bit value where an int was passed
      {"%s", "%w64s", false},      // newer C libraries read a wide string
      {"%s", "%wf32s", false},
      {"%d", "%2000000000d", false},  // a line of two gigabytes
      {"%d", "%100d", false},         // three digits of width
      {"%5.1f", "%5.100f", false},    // three of precision
      {"%5.1f", "%5.f", false},       // a point without digits
      {"%d Zeichen", "%*d characters", false},
      {"%*d Zeichen", "%*d characters", false},  // not even where the msgid has it
      {"%s: %d", "%1$s: %3$*2$d", false},
      {"In %s gespeichert", "In%*m %s gespeichert", false},
      {"In %s gespeichert", "In %w%s %s", false},
      {"%d Ports", "%d ports%n", false},
      {"%d Ports", "%p ports", false},
      {"%d Ports", "%m %d ports", false},
      {"%d Ports", "%hd ports", false},
      {"%d Ports", "%hhd ports", false},
      {"%d Ports", "%lld ports", false},
      {"%d Ports", "%qd ports", false},
      {"%d Ports", "%zd ports", false},
      {"%d Ports", "%jd ports", false},
      {"%d Ports", "%Id ports", false},
      {"%d Ports", "%'d ports", false},
      {"%d Ports", "%ld ports", false},
      {"%lu Bytes", "%u bytes", false},
      {"Wert %f", "value %Lf", false},
      {"Wert %f", "value %lf", false},
      {"Wert %f", "value %e", false},
      {"Wert %f", "value %g", false},
      {"%s", "%lls", false},
      {"%s", "%ls", false},
      {"%s", "%S", false},
      {"%c Taste", "%lc key", false},
      {"%c Taste", "%d key", false},
      {"%s von %d", "%1$s of %d", false},  // positions mixed with plain conversions
      {"%s von %d", "%s of %2$d", false},
      {"%s von %d", "%1$s of %3$d", false},  // a gap
      {"%s von %d", "%2$d of %2$d", false},  // the first argument not read at all
      {"%s von %d", "%1$s of %1$d", false},  // one number, two kinds
      // An argument read twice: repeated, a short catalogue entry builds a line of any length.
      {"%s: %d", "%1$s: %2$d (%1$s)", false},
      {"%s", "%1$s%1$s", false},
      {"%d %d", "%1$d %1$d %2$d", false},
      {"%s", "%0$s", false},
      {"%s", "%01$s", false},
      {"%s", "%100$s", false},
      {"%1$s von %3$d", "%1$s of %3$d", false},  // equal, but the msgid itself has a gap
      {"%d Ports", "%d ports %", false},         // ends inside a conversion: printf fails
      {"%d Ports", "%d ports %5", false},
      {"%d Ports", "%d ports %l", false},
      {"%d Ports", "%d ports %.", false},
      {"%d Ports", "%s ports", false},
      {"%d Ports", "ports", false},
      {"%d Ports", "%d %d ports", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TakesTheSameArguments(c.msgid, c.translation), c.taken) << c.msgid << " -> " << c.translation;
  }
}

// The English and Italian catalogues the program ships: every entry but the header is used.
TEST(MoCatalogue, KeepsEveryEntryOfTheShippedCatalogues) {
  for (const char* language : {"en", "it"}) {
    SCOPED_TRACE(language);
    std::ifstream file(std::string(ORVEL_SHIPPED_CATALOGUES) + "/" + language + ".mo", std::ios::binary);
    ASSERT_TRUE(file);
    const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    const auto catalogue = MoCatalogue::Parse(bytes);
    ASSERT_TRUE(catalogue);
    EXPECT_TRUE(catalogue->rejected().empty()) << catalogue->rejected().front();
    EXPECT_EQ(catalogue->size() + 1, GetWord(bytes, 8)) << "entries in the file, the header among them";
    ASSERT_NE(catalogue->Find("Schreibe Block %3d von %3d Blöcken"), nullptr);
    ASSERT_NE(catalogue->Find("%d. port-ID: %lu"), nullptr);
    ASSERT_NE(catalogue->Find("Korrektur in %"), nullptr);
  }
}

TEST(MoCatalogue, RefusesACatalogueInAnotherCharacterSet) {
  std::string error;
  EXPECT_FALSE(MoCatalogue::Parse(ReadCatalogue("latin1.mo"), &error));
  EXPECT_EQ(error, "the catalogue is not encoded in UTF-8");
}

void PutWord(std::string& bytes, std::size_t at, std::uint32_t value) {
  for (std::size_t i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

TEST(MoCatalogue, RefusesDamagedFilesWithoutReadingPastThem) {
  const std::string good = ReadCatalogue("sample_nohash.mo");
  ASSERT_TRUE(MoCatalogue::Parse(good));
  const struct {
    const char* what;
    std::function<void(std::string&)> damage;
  } cases[] = {
      {"empty", [](std::string& b) { b.clear(); }},
      {"header cut", [](std::string& b) { b.resize(27); }},
      {"strings cut", [](std::string& b) { b.resize(b.size() - 10); }},
      {"tables cut", [](std::string& b) { b.resize(40); }},
      {"magic", [](std::string& b) { b[0] = 'x'; }},
      {"revision 2", [](std::string& b) { PutWord(b, 4, 0x00020000); }},
      {"count", [](std::string& b) { PutWord(b, 8, 0xFFFFFFFF); }},
      {"original table", [](std::string& b) { PutWord(b, 12, 0xFFFFFFF0); }},
      {"translation table", [](std::string& b) { PutWord(b, 16, static_cast<std::uint32_t>(b.size())); }},
      {"msgid length", [](std::string& b) { PutWord(b, GetWord(b, 12) + 8, 0xFFFFFFFF); }},
      {"msgid offset",
       [](std::string& b) { PutWord(b, GetWord(b, 12) + 12, static_cast<std::uint32_t>(b.size())); }},
      {"msgstr offset", [](std::string& b) { PutWord(b, GetWord(b, 16) + 12, 0xFFFFFFF0); }},
  };
  for (const auto& c : cases) {
    std::string bytes = good;
    c.damage(bytes);
    std::string error;
    EXPECT_FALSE(MoCatalogue::Parse(bytes, &error)) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
  }
}

}  // namespace
}  // namespace orvel
