/*
 * Tests FormatArguments, which reads a printf-style format and returns the kinds of arguments it
 * takes, or nothing when the format leaves the program's grammar. It also tests FormatText, which
 * fills a format only when the arguments passed match those kinds and otherwise returns the format
 * unchanged. The grammar allows d, i, u, x and X as Int, the same with l as Long, f as Double, s
 * as Text and c as Char. It also allows %% as a literal, a lone % at the end as text, width and
 * precision of up to two digits, and numbered positions used all or none, each once and without
 * gaps.
 */
#include "platform/format_arguments.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/text_format.h"

namespace orvel {
namespace {

using K = FormatArgument;

// What each format reads, typed from the grammar: the program's own formats, then formats beside them.
TEST(FormatArguments, ReadsTheKindsOfTheProgramsOwnFormats) {
  // format is the input and reads is the list of argument kinds expected, in argument order.
  const struct {
    const char* format;
    std::vector<K> reads;
  } cases[] = {
      {"", {}},
      {"Nur Text", {}},
      {"95%", {}},  // a lone % at the end is text
      {"Verbr.%", {}},
      {"100%% fertig", {}},
      {"%%", {}},
      {"%d Ports gefunden:", {K::Int}},
      {"Schreibe Block %3d von %3d Blöcken", {K::Int, K::Int}},
      {"%d. port-ID: %lu", {K::Int, K::Long}},
      {"Die Datei %s kann nicht gelesen werden.", {K::Text}},
      {"Keine Berechtigung für %s: nur Mitglieder der Gruppe %s", {K::Text, K::Text}},
      {"%2d:%02d.%03d", {K::Int, K::Int, K::Int}},
      {"$%02X", {K::Int}},
      {"chk%02x", {K::Int}},
      {"%+5.2f", {K::Double}},
      {"%7.3f", {K::Double}},
      {"%.0f", {K::Double}},
      {"%+4d", {K::Int}},
      {"%c", {K::Char}},
      {"%i %u %x %X", {K::Int, K::Int, K::Int, K::Int}},
      {"%li %lx %lX", {K::Long, K::Long, K::Long}},
      {"%-5s|%05d|% d|%#x", {K::Text, K::Int, K::Int, K::Int}},
      {"%d%%", {K::Int}},
      {"%99.99f", {K::Double}},
      {"%2$s %1$ld", {K::Long, K::Text}},  // by number, not by place
      {"%12$d%11$d%10$d%9$d%8$d%7$d%6$d%5$d%4$d%3$d%2$d%1$c",
       {K::Char, K::Int, K::Int, K::Int, K::Int, K::Int, K::Int, K::Int, K::Int, K::Int, K::Int, K::Int}},
  };
  // An engaged result means the format is accepted. Its contents must then match the expected
  // kinds exactly.
  for (const auto& c : cases) {
    const auto reads = FormatArguments(c.format);
    ASSERT_TRUE(reads) << c.format;
    EXPECT_EQ(*reads, c.reads) << c.format;
  }
}

TEST(FormatArguments, RefusesWhatTheProgramNeverFormats) {
  for (const char* format : {
           "%*d",       "%.*f",      "%1$*2$d", "%n",        "%p",
           "%m",        "%e",        "%g",      "%a",        "%o",
           "%S",        "%C",        "%hd",     "%hhd",      "%lld",
           "%qd",       "%jd",       "%zd",     "%td",       "%Ld",
           "%Lf",       "%lf",       "%ls",     "%lc",       "%w64s",
           "%wf32s",    "%w32d",     "%'d",     "%Id",       "%100d",
           "%.100f",    "%.f",       "%5.",     "%1$s %s",   "%s %2$s",
           "%1$d %3$d", "%1$s %1$d", "%0$d",    "%01$d",     "%100$d",
           "%2$d",      "%d %",      "%s%",     "%5",        "%l",
           "%-",        "%1$",       "% ",      "50% mehr",  "%2000000000d",
           "%$d",       "%ll",       "%lu %",   "%1$s %1$s", "%2$d %1$d %2$d",
       }) {
    // An empty optional means the format was refused.
    EXPECT_FALSE(FormatArguments(format)) << format;
  }
}

// The format that the catalogue check let through would reach printf only by a programming error;
// FormatText still gives it back as it stands, quickly and without reading what was not passed.
TEST(FormatText, AFormatThatDisagreesWithItsArgumentsComesBackAsItStands) {
  // Each case passes arguments that do not match the kinds the format reads. For example, 5L for
  // %d is a long where an int is read, so the text comes back unchanged.
  EXPECT_EQ(FormatText("Wert %d", "text"), "Wert %d");
  EXPECT_EQ(FormatText("Datei %s", 5), "Datei %s");
  EXPECT_EQ(FormatText("Zahl %ld", 5), "Zahl %ld");
  EXPECT_EQ(FormatText("Zahl %d", 5L), "Zahl %d");
  EXPECT_EQ(FormatText("Wert %f", 5), "Wert %f");
  EXPECT_EQ(FormatText("Wert %d", 2.5), "Wert %d");
  EXPECT_EQ(FormatText("%s und %d", "eins"), "%s und %d");
  // One argument too many also counts as a mismatch.
  EXPECT_EQ(FormatText("%d", 1, 2), "%d");
  EXPECT_EQ(FormatText("Wert \"%1$*s\"", "Port"), "Wert \"%1$*s\"");
  EXPECT_EQ(FormatText("%2000000000d", 7), "%2000000000d");
  EXPECT_EQ(FormatText("%*d", 5, 7), "%*d");
  EXPECT_EQ(FormatText("%n", "x"), "%n");
  EXPECT_EQ(FormatText("%d %", 7), "%d %");
  EXPECT_EQ(FormatText("Verbr.%", 7), "Verbr.%");
  EXPECT_EQ(FormatText("%c Taste", "x"), "%c Taste");
  EXPECT_EQ(FormatText("%1$s%1$s", "Pfad"), "%1$s%1$s");  // each argument is shown once at most
}

TEST(FormatText, FillsFormatsOfTheGrammar) {
  // Width 3 pads 9 to "  9" and 64 to " 64".
  EXPECT_EQ(FormatText("Schreibe Block %3d von %3d Blöcken", 9, 64), "Schreibe Block   9 von  64 Blöcken");
  EXPECT_EQ(FormatText("%d. port-ID: %lu", 1, 4000000000UL), "1. port-ID: 4000000000");
  // Numbered positions fill by number, so argument 2, "x", comes first.
  EXPECT_EQ(FormatText("%2$s=%1$d", 7, "x"), "x=7");
  EXPECT_EQ(FormatText("%c%c", 'O', 'K'), "OK");
  // An int is accepted for %c and is written as a character.
  EXPECT_EQ(FormatText("%c", 65), "A");
  // An unsigned char is accepted for an Int conversion and is printed as two upper-case hex
  // digits.
  EXPECT_EQ(FormatText("$%02X", static_cast<unsigned char>(0x0c)), "$0C");
  // A float is accepted where %f reads a Double.
  EXPECT_EQ(FormatText("%+5.2f", 1.5f), "+1.50");
  EXPECT_EQ(FormatText("%d%%", 95), "95%");
  EXPECT_EQ(FormatText("%s", ""), "");
  EXPECT_EQ(FormatText("Verbr.%"), "Verbr.%");  // without arguments never formatted
}

}  // namespace
}  // namespace orvel
