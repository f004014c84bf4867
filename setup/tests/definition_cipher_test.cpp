// Encoded definition files: round trips, the setup's line decoding, the password
// check, the tab partner and the build's settings.
#include "setup/core/definition_cipher.h"
#include "setup/tests/definition_fixture.h"

namespace shelvix::setup {
namespace {

using testing::minimalDefinition;

TEST(Cipher, BuildSettingsAreUsable) {
  // An empty problem() text means the build's settings pass their own check.
  EXPECT_EQ(CipherSettings::fromBuild().problem(), "");
}

TEST(Cipher, TablesAreInversePermutations) {
  // With 31 as the second argument, tab (9) is encoded as 31 and decodes back, and CR (13) maps to
  // itself. Every byte from 32 to 127 goes to a byte of 32 or more that decodes back to it, and
  // each of them except 127 is moved.
  const auto t = buildTables(12345.0, 31);
  for (int i = 32; i < 128; ++i) {
    EXPECT_EQ(t.decode[t.encode[i]], i);
    EXPECT_GE(t.encode[i], 32);
    if (i != 127) {
      EXPECT_NE(t.encode[i], i);
    }
  }
  EXPECT_EQ(t.encode[9], 31);
  EXPECT_EQ(t.decode[31], 9);
  EXPECT_EQ(t.encode[13], 13);
}

TEST(Cipher, EncodeDecodeGivesBackEveryByte) {
  const CipherSettings cs = CipherSettings::fromBuild();
  std::string big;
  for (int i = 0; i < 500; ++i) big += "line " + std::to_string(i) + "\tcol\r\n";
  // The inputs cover an empty text, lone CR and LF, bytes above 127, a control byte and a text of
  // 500 lines, each encoded under four seeds.
  const std::vector<std::string> inputs{
      minimalDefinition({"PATCHINFO:\ttabbed\t"}), "", "x", "no line end", "lone\rcr\nlf\r\n\r\n",
      std::string("high \xe9\xff bytes\x01\r\n"),  big};
  for (const auto& plain : inputs) {
    for (std::uint32_t seed : {1u, 2u, 3u, 987654321u}) {
      const auto enc = encodeDefinition(plain, cs, seed);
      ASSERT_TRUE(enc.ok) << enc.error;
      // The encoded text opens with the marker and CRLF. Comparing exactly 32 bytes holds only
      // while the marker is 30 characters long.
      EXPECT_EQ(enc.bytes.compare(0, 32, cs.marker + "\r\n"), 0);
      if (plain.size() > 20) {
        // For inputs over 20 bytes, their first 20 bytes must not show up anywhere in the encoded
        // text.
        EXPECT_EQ(enc.bytes.find(plain.substr(0, 20)), std::string::npos);
      }
      const auto dec = decodeDefinition(enc.bytes, cs);
      ASSERT_TRUE(dec.ok) << dec.error;
      EXPECT_EQ(dec.bytes, plain);
    }
  }
}

TEST(Cipher, TabIsStoredAsItsPartner) {
  const CipherSettings cs = CipherSettings::fromBuild();
  const auto enc = encodeDefinition("a\tb", cs, 7);
  ASSERT_TRUE(enc.ok);
  EXPECT_EQ(enc.bytes.find('\t'), std::string::npos);
  EXPECT_NE(enc.bytes.find(static_cast<char>(cs.tabPartner)), std::string::npos);
  // A plain text that already holds the partner byte is refused, because on decoding it could not
  // be told apart from a stored tab.
  const auto refused = encodeDefinition(std::string("a") + static_cast<char>(cs.tabPartner), cs);
  EXPECT_FALSE(refused.ok);
}

using EncodedFile = testing::SimMachineTest;

TEST_F(EncodedFile, IsDecodedAndReadLikeThePlainFile) {
  const std::string plain = minimalDefinition({"VERSION:3.1", "PATCHINFO:a\tb"});
  const auto enc = encodeDefinition(plain, CipherSettings::fromBuild(), 42);
  ASSERT_TRUE(enc.ok);
  const auto r = read(enc.bytes);
  EXPECT_TRUE(r.run.enciphered);
  EXPECT_FALSE(r.run.ended);
  EXPECT_TRUE(r.notices.empty());
  // The version is held with a leading blank, " 3.1", and the decoded file gives as many lines as
  // the plain file read directly.
  EXPECT_EQ(r.run.settings.version, " 3.1");
  EXPECT_EQ(r.run.settings.patchInfo, "a\tb");
  EXPECT_EQ(r.run.lines.count(), read(plain).run.lines.count());
}

TEST_F(EncodedFile, MarkerInOtherCaseIsPlainText) {
  const CipherSettings cs = CipherSettings::fromBuild();
  std::string lower = cs.marker;
  // Only the marker in its exact case is recognised; the lowered copy is read as an ordinary plain
  // line.
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const auto r = read(lower + "\r\n" + minimalDefinition());
  EXPECT_FALSE(r.run.enciphered);
  EXPECT_FALSE(r.run.ended);
}

TEST_F(EncodedFile, AnotherPasswordShowsThePasswordMessageAndStaysUndecoded) {
  CipherSettings other = CipherSettings::fromBuild();
  other.password = "AnotherPassword1234";
  const auto enc = encodeDefinition(minimalDefinition(), other, 5);
  ASSERT_TRUE(enc.ok);
  const auto r = read(enc.bytes);
  // With a wrong password the password message box comes first, then the missing-sections notice,
  // as the lines stay encoded and no section is found in them.
  ASSERT_EQ(r.notices.size(), 2u);
  EXPECT_EQ(r.notices[0].text,
            "Password incorrect.  The password does not match the password used to encrypt this file.");
  EXPECT_EQ(r.notices[0].style, NoticeStyle::MessageBox);
  EXPECT_EQ(r.notices[0].title, "Error");
  EXPECT_EQ(r.notices[1].text,
            "Setup Error: The Setup definition file is missing the <PROGRAMINFO> and/or <INSTALL> sections.  Setup "
            "aborted.");
  // The first line is still the marker, so the text was left as read; decoding with the build's
  // own settings fails as well.
  EXPECT_EQ(r.run.lines.line(1), CipherSettings::fromBuild().marker);
  EXPECT_FALSE(decodeDefinition(enc.bytes, CipherSettings::fromBuild()).ok);
}

TEST_F(EncodedFile, MarkerWithoutHeaderStaysAsRead) {
  const auto r = read(CipherSettings::fromBuild().marker + "\r\n" + minimalDefinition());
  // The marker alone sets the enciphered flag, even with no encoded text after it.
  EXPECT_TRUE(r.run.enciphered);
  EXPECT_FALSE(r.run.ended);  // the plain lines after the marker still form a definition
  EXPECT_TRUE(r.notices.empty());
}

}  // namespace
}  // namespace shelvix::setup
