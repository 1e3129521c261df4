// The update check's toolkit-free steps: version order, addresses, offer,
// archive entry names, installation with backups and its rollback, the
// signed manifest and the archive's digest.
#include "code/app/update_logic.h"

#include <gtest/gtest.h>
#include <sodium.h>

#include <filesystem>
#include <string>

#include "code/app/update_manifest_fixture.h"
#include "code/app/zip_test_archive.h"
#include "core/utf8_text.h"
#include "support/test_support.h"

namespace update_logic_test {

namespace {

namespace fs = std::filesystem;
using testsupport::read_file_bytes;
using testsupport::write_file_bytes;

// Feeds literal inputs to the update functions and compares whole results, moving from tables of
// strings to real files in a temporary folder and then to manifests signed during the run.
// Archives come from the ziptest helper, manifests from the manifesttest helpers, and
// ProgramFolder lays out the folders for the installation tests. Signatures are made with fresh
// key pairs, so a verdict depends on which public key is handed to the check and not on a stored
// sample. Tests share no objects and can run in any order.
WString w(std::u16string_view s) { return wstring_from_utf16(s); }
WString wpath(const std::string& s) { return wstring_from_utf8(s); }

// An equal version and an older one share the result not_newer; malformed is kept apart for text
// that gives no number list.
TEST(UpdateVersions, CompareAsPaddedNumberLists) {
  struct Case {
    std::u16string_view server, program;
    VersionOrder order;
  };
  // Missing parts count as zero, so "3" equals "3.0". The first differing number decides: 2.39.5
  // loses to 3.0 because 2 < 3, whatever follows, and 3.1 beats 3.0.9 because 1 > 0 in the second
  // place. The largest 64-bit value would read as -1 if compared signed and lose to 3.
  const Case cases[] = {
      {u"3.0.1", u"3.0", VersionOrder::newer},
      {u"3", u"3.0", VersionOrder::not_newer},
      {u"3.0", u"3.0", VersionOrder::not_newer},
      {u"10.0", u"9.5", VersionOrder::newer},
      {u"2.39.5", u"3.0", VersionOrder::not_newer},
      {u"3.1", u"3.0.9", VersionOrder::newer},
      {u"", u"3.0", VersionOrder::not_newer},
      {u"   ", u"3.0", VersionOrder::not_newer},
      {u"v3.5", u"3.0", VersionOrder::newer},  // letters outside the number set are blanks
      {u"3.0-beta", u"3.0", VersionOrder::malformed},
      {u"T.1", u"3.0", VersionOrder::malformed},
      {u"18446744073709551615", u"3.0", VersionOrder::newer},  // compared unsigned
  };
  for (const Case& c : cases) {
    // Copying UTF-16 units into a narrow string for the message loses nothing here because the
    // server texts are plain ASCII.
    EXPECT_EQ(compare_versions(w(c.server), w(c.program)), c.order)
        << std::string(c.server.begin(), c.server.end());
  }
}

TEST(UpdateAddresses, ChannelPathsBelowTheConfiguredServer) {
  struct Case {
    std::u16string_view server;
    bool nightly, archive;
    std::u16string_view address;
  };
  const Case cases[] = {
      {u"http://127.0.0.1:8080", false, false, u"http://127.0.0.1:8080/Tormeda/Updates/version_x64.txt"},
      {u"http://127.0.0.1:8080/", false, true, u"http://127.0.0.1:8080/Tormeda/Updates/Tormeda_x64.zip"},
      {u"http://h", true, false, u"http://h/Tormeda/Updates/Nightly/version_x64.txt"},
      {u" http://h ", true, true, u"http://h/Tormeda/Updates/Nightly/Tormeda_x64.zip"},
      {u"", false, false, u""},
      {u"  ", true, true, u""},
  };
  for (const Case& c : cases) EXPECT_EQ(update_address(w(c.server), c.nightly, c.archive).view(), c.address);
}

TEST(UpdateOffer, NightlyMarkOnlyOnTheNightlyChannel) {
  EXPECT_EQ(update_offer_text(w(u"3.1"), false).view(), u"The version 3.1 is available!\r\nDo you want to update?");
  EXPECT_EQ(update_offer_text(w(u"3.1"), true).view(),
            u"The version 3.1 [Nightly] is available!\r\nDo you want to update?");
}

TEST(UpdateVersionBody, TrimmedUpToABoundLongerIsNoVersion) {
  WString v;
  // Blanks and line ends are cut on both sides, leaving the five characters of the version.
  ASSERT_TRUE(version_text_from_body(" \r\n3.0.1\r\n", v));
  EXPECT_EQ(v.view(), u"3.0.1");
  // An empty body is a success with an empty version, which compare_versions then ranks as not
  // newer. As v still holds "3.0.1" here, the check also proves that the output is overwritten.
  ASSERT_TRUE(version_text_from_body("", v));
  EXPECT_EQ(v.view(), u"");
  // The bound is inclusive and applies to the body before trimming: exactly kMaxVersionBodyBytes
  // blanks pass, one byte more is refused.
  EXPECT_TRUE(version_text_from_body(std::string(kMaxVersionBodyBytes, ' '), v));
  EXPECT_FALSE(version_text_from_body(std::string(kMaxVersionBodyBytes + 1, '3'), v));
}

TEST(UpdateArchiveEntries, AbsoluteAndParentPartsAreRefused) {
  struct Case {
    std::u16string_view name;
    bool safe;
  };
  // Both slashes separate parts, and ".." is refused only as a whole part, so "a..b.txt" passes
  // while "lib\..\x" does not. The last name needs its explicit length of 3, since otherwise the
  // view would end at the embedded NUL and hold just "a".
  const Case cases[] = {
      {u"Tormeda", true},         {u"lib/libx.so", true},     {u"a..b.txt", true},
      {u"Colormap\\jet.lut", true}, {u"/etc/passwd", false},  {u"\\x", false},
      {u"C:/x", false},           {u"../Tormeda", false},     {u"lib/../../x", false},
      {u"lib\\..\\x", false},     {u"..", false},             {u"./x", false},
      {u"", false},               {std::u16string_view(u"a\0b", 3), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(archive_entry_name_safe(wstring_from_utf16(c.name)), c.safe)
        << std::string(c.name.begin(), c.name.end());
  }
}

TEST(UpdateArchiveEntries, NamesAreReadAsStoredOrNotAtAll) {
  testsupport::TempDir dir;
  const std::string zip = dir.file("a.zip");
  // Two of these names are ones that archive_entry_name_safe refuses. The reader must still hand
  // them over unchanged, because the judgement is made on the stored name.
  write_file_bytes(zip, ziptest::stored_zip({{"Tormeda", "x"}, {"lib/", ""}, {"/etc/evil", "y"}, {"../up", "z"}}));
  WStringArray names;
  ASSERT_TRUE(read_zip_entry_names(wpath(zip), names));
  // Stops the test on a wrong count, since the lines below index up to entry 3.
  ASSERT_EQ(names.count, 4u);
  EXPECT_EQ(names.data[1].view(), u"lib/");
  EXPECT_EQ(names.data[2].view(), u"/etc/evil");
  EXPECT_EQ(names.data[3].view(), u"../up");
  const std::string whole = ziptest::stored_zip({{"Tormeda", "x"}});
  // Cutting 30 bytes removes the 22-byte end record and the last 8 bytes of the directory before
  // it. The other two are text with no archive structure and an empty file.
  for (const std::string& bad : {std::string("not a zip at all, not even close"), whole.substr(0, whole.size() - 30),
                                 std::string()}) {
    write_file_bytes(zip, bad);
    EXPECT_FALSE(read_zip_entry_names(wpath(zip), names));
  }
  EXPECT_FALSE(read_zip_entry_names(wpath(dir.file("missing.zip")), names));
}

// An archive's bytes in memory, counting what the reader asks for.
class MemoryZip : public ZipBytes {
 public:
  explicit MemoryZip(std::string bytes) : bytes_(std::move(bytes)) {}
  uint64_t size() const override { return bytes_.size(); }
  bool read_at(uint64_t offset, unsigned char* out, size_t n) override {
    // The second test subtracts instead of adding, so a huge offset plus n cannot wrap round; the
    // first test keeps that subtraction from going below zero. With 100 bytes, offset 90 and n 20,
    // 20 > 10 refuses the read.
    if (offset > bytes_.size() || n > bytes_.size() - offset) return false;
    std::copy_n(bytes_.data() + offset, n, out);
    // Counts delivered bytes only; a refused request adds nothing.
    read += n;
    return true;
  }
  uint64_t read = 0;

 private:
  std::string bytes_;
};

TEST(UpdateArchiveEntries, CountsInTheEndRecordNeitherSizeMemoryNorReachPastTheEnd) {
  const std::string whole = ziptest::stored_zip({{"Tormeda", "x"}, {"lib/a.so", "yy"}});
  WStringArray names;
  MemoryZip good(whole);
  ASSERT_TRUE(read_zip_entry_names(good, names));
  ASSERT_EQ(names.count, 2u);
  EXPECT_EQ(names.data[1].view(), u"lib/a.so");
  // The end record's entry count, directory size and offset, each at its
  // largest short of the ZIP64 markers.
  const size_t eocd = whole.size() - 22;
  // The end record is 22 bytes long in an archive without a comment, so eocd is its first byte and
  // "at" counts from there. The replacement is as long as what it covers, which keeps the
  // archive's size and all other offsets.
  auto patched = [&](size_t at, std::string bytes) {
    std::string z = whole;
    z.replace(eocd + at, bytes.size(), bytes);
    return z;
  };
  // Values are little-endian: "\xfe\xff" is 65534 entries, and the four-byte form is 4294967294.
  // The last case points the directory at offset 0, where a local header stands instead; its
  // string needs the explicit length to hold the zero bytes.
  for (const std::string& bad : {patched(10, "\xfe\xff"), patched(8, "\xfe\xff"), patched(12, "\xfe\xff\xff\xff"),
                                 patched(16, "\xfe\xff\xff\xff"), patched(16, std::string("\0\0\0\0", 4))}) {
    MemoryZip zip(bad);
    // Refusing the archive and returning no more than its two real entries are both accepted; a
    // list grown to the claimed count is not.
    EXPECT_FALSE(read_zip_entry_names(zip, names) && names.count > 2);
    // Ties the work to the archive's real size: a claimed count or directory size must not drive
    // the amount read.
    EXPECT_LE(zip.read, 2 * whole.size());
  }
}

// A program folder with its update folder inside.
struct ProgramFolder {
  testsupport::TempDir dir;
  // Ends in a slash, so file names are appended directly, and install_update_files is given the
  // folder in this form.
  std::string program() const { return dir.path().string() + "/"; }
  std::string updates() const { return program() + "Updates/"; }
  ProgramFolder() { fs::create_directories(updates()); }
  // Builds paths only and does not look at the disk, so a test can list a file that was never
  // written.
  WStringArray update_files(std::initializer_list<std::string> names) const {
    WStringArray list;
    for (const std::string& n : names) list.append(wpath(updates() + n));
    return list;
  }
};

TEST(UpdateInstall, ReplacedFilesBecomeBackupsAndEarlierBackupsAreReplaced) {
  ProgramFolder f;
  write_file_bytes(f.program() + "Tormeda", "old program");
  write_file_bytes(f.program() + "Tormeda.old", "older program");
  write_file_bytes(f.updates() + "Tormeda", "new program");
  write_file_bytes(f.updates() + "readme.txt", "new file");
  // "Tormeda" already has a backup, so "old program" must take the place of "older program".
  // "readme.txt" replaces nothing and therefore gets no backup.
  ASSERT_TRUE(install_update_files(wpath(f.program()), f.update_files({"Tormeda", "readme.txt"})));
  EXPECT_EQ(read_file_bytes(f.program() + "Tormeda"), "new program");
  EXPECT_EQ(read_file_bytes(f.program() + "Tormeda.old"), "old program");
  EXPECT_EQ(read_file_bytes(f.program() + "readme.txt"), "new file");
  EXPECT_FALSE(fs::exists(f.program() + "readme.txt.old"));
  // The files are moved out of the update folder, not copied.
  EXPECT_TRUE(fs::is_empty(f.updates()));
}

TEST(UpdateInstall, AFailureHalfwayLeavesTheProgramFolderAsItWas) {
  ProgramFolder f;
  write_file_bytes(f.program() + "a", "old a");
  write_file_bytes(f.program() + "a.old", "older a");
  write_file_bytes(f.program() + "b", "old b");
  write_file_bytes(f.updates() + "a", "new a");
  write_file_bytes(f.updates() + "b", "new b");
  // "gone" is listed but cannot be moved: it no longer exists.
  WString failed;
  // Two good files stand before the missing one, so there is something to undo. "c" does not exist
  // either, which shows that the reported file is the first failure in list order.
  ASSERT_FALSE(install_update_files(wpath(f.program()), f.update_files({"a", "b", "gone", "c"}), &failed));
  EXPECT_EQ(failed.view(), wpath(f.updates() + "gone").view());
  EXPECT_EQ(read_file_bytes(f.program() + "a"), "old a");
  // A successful installation would overwrite this backup with "old a", so its content has to stay
  // recoverable until the whole list has gone through.
  EXPECT_EQ(read_file_bytes(f.program() + "a.old"), "older a");
  EXPECT_EQ(read_file_bytes(f.program() + "b"), "old b");
  EXPECT_FALSE(fs::exists(f.program() + "b.old"));
  // The update folder holds its files again for a later try.
  EXPECT_EQ(read_file_bytes(f.updates() + "a"), "new a");
  EXPECT_EQ(read_file_bytes(f.updates() + "b"), "new b");
  // Counting the entries also catches a leftover working file under a name the checks above do not
  // know.
  size_t entries = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(f.program())) ++entries;
  EXPECT_EQ(entries, 4u);  // a, a.old, b, Updates/
}

using manifesttest::manifest_lines;
using manifesttest::signed_manifest;
using manifesttest::SigningKey;

TEST(UpdateManifest, OnlyTheExactFormatIsRead) {
  // Constructing the key also initialises libsodium and throws if that fails.
  SigningKey key;
  const std::string archive = "PK\x03\x04 archive bytes";
  const std::string lines = manifest_lines("3.0.1", "nightly", archive);
  const std::string good = signed_manifest(key, lines);
  UpdateManifest m;
  ASSERT_TRUE(parse_update_manifest(good, m));
  EXPECT_EQ(m.version.view(), u"3.0.1");
  EXPECT_TRUE(m.nightly);
  EXPECT_EQ(m.archive_size, archive.size());
  // The parsed digest is raw bytes, so it is turned into hex before the comparison.
  EXPECT_EQ(manifesttest::hex(m.archive_sha256, sizeof m.archive_sha256), manifesttest::sha256_hex(archive));
  // The signature covers the five lines including the last line end, and stops where the signature
  // line begins.
  EXPECT_EQ(m.signed_length, lines.size());
  // CR LF line ends are read too, and signed as sent.
  const std::string crlf_lines = manifest_lines("3.0.1", "release", archive, "\r\n");
  ASSERT_TRUE(parse_update_manifest(signed_manifest(key, crlf_lines, "\r\n"), m));
  EXPECT_FALSE(m.nightly);
  EXPECT_EQ(m.signed_length, crlf_lines.size());

  const std::string digest = manifesttest::sha256_hex(archive);
  // 128 hex digits have the form of a 64-byte signature, though no key made it. That is enough
  // here because parsing checks the form and not the signature.
  const std::string signature = "signature " + std::string(128, 'a') + "\n";
  // Puts one doubtful field into an otherwise well-formed manifest.
  auto with = [&](const std::string& head, const std::string& size, const std::string& sha) {
    return head + "size " + size + "\nsha256 " + sha + "\n" + signature;
  };
  const std::string head = "Tormeda update manifest 1\nversion 3.1\nchannel release\n";
  // Proves the template itself is accepted, so a refusal below is owed to the field that was
  // changed.
  ASSERT_TRUE(parse_update_manifest(with(head, "7", digest), m));
  // The sizes cover a sign, 2^31 + 1, and a number beyond 64 bits that must not wrap into an
  // acceptable one. The digest cases have 62 digits and two non-hex letters, and the last
  // signature has 127 digits. Field order, single spaces and the final line end count too.
  const std::string refused[] = {
      "",
      "3.0.1",
      "3.0.1\n" + good,
      good + "\n",
      good + "x",
      good.substr(0, good.size() - 1),  // the signature line without its end
      lines,                             // unsigned
      with("Tormeda update manifest 2\nversion 3.1\nchannel release\n", "7", digest),
      with("Tormeda update manifest 1\nchannel release\nversion 3.1\n", "7", digest),
      with("Tormeda update manifest 1\nversion 3 1\nchannel release\n", "7", digest),
      with("Tormeda update manifest 1\nversion \nchannel release\n", "7", digest),
      with("Tormeda update manifest 1\nversion " + std::string(33, '3') + "\nchannel release\n", "7", digest),
      with("Tormeda update manifest 1\nversion 3.1\nchannel Nightly/\n", "7", digest),
      with("Tormeda update manifest 1\nversion 3.1\nchannel  release\n", "7", digest),
      with(head, "-7", digest),
      with(head, "2147483649", digest),
      with(head, "99999999999999999999", digest),
      with(head, "7", digest.substr(2)),
      with(head, "7", "zz" + digest.substr(2)),
      head + "size 7\nsha256 " + digest + "\nsignature " + std::string(127, 'a') + "\n",
      good + std::string(kMaxUpdateManifestBytes, ' '),
  };
  for (const std::string& body : refused) EXPECT_FALSE(parse_update_manifest(body, m)) << body;
}

TEST(UpdateManifest, OnlyASignedNewerManifestOfTheChannelIsOffered) {
  SigningKey key, other;
  const std::string archive = "PK\x03\x04 archive bytes";
  const std::string lines = manifest_lines("3.0.1", "release", archive);
  std::string altered = signed_manifest(key, lines);
  // The new version has the same length and a valid form, so the manifest still parses and only
  // the signature can give the change away.
  altered.replace(altered.find("3.0.1"), 5, "9.0.1");
  std::string bad_signature = signed_manifest(key, lines);
  // The last byte is the line end, so size - 2 is the final hex digit. It becomes another valid
  // digit, '0' to '1' and anything else to '0', which keeps the line well formed.
  bad_signature[bad_signature.size() - 2] = bad_signature[bad_signature.size() - 2] == '0' ? '1' : '0';
  struct Case {
    const char* what;
    std::string body;
    bool nightly;
    // Points into a SigningKey declared above, which must outlive the table, or is null for a
    // check without a key.
    const unsigned char* key;
    ManifestVerdict verdict;
  };
  // A valid signature is not enough: 9.0 signed for nightly is still refused on the release
  // channel, though it is newer. Without a key the answer is bad_signature, so a missing key never
  // skips the check.
  const Case cases[] = {
      {"signed, newer", signed_manifest(key, lines), false, key.public_key, ManifestVerdict::offer},
      {"nightly on its channel", signed_manifest(key, manifest_lines("3.0.7", "nightly", archive)), true,
       key.public_key, ManifestVerdict::offer},
      {"another key", signed_manifest(key, lines), false, other.public_key, ManifestVerdict::bad_signature},
      // The program's own key did not make this signature.
      {"the program's key", signed_manifest(key, lines), false, update_public_key(), ManifestVerdict::bad_signature},
      {"version altered", altered, false, key.public_key, ManifestVerdict::bad_signature},
      {"signature altered", bad_signature, false, key.public_key, ManifestVerdict::bad_signature},
      {"unsigned", lines, false, key.public_key, ManifestVerdict::malformed},
      {"nightly offered on the release channel", signed_manifest(key, manifest_lines("9.0", "nightly", archive)),
       false, key.public_key, ManifestVerdict::other_channel},
      {"release offered on the nightly channel", signed_manifest(key, lines), true, key.public_key,
       ManifestVerdict::other_channel},
      {"the same version", signed_manifest(key, manifest_lines("3.0", "release", archive)), false, key.public_key,
       ManifestVerdict::not_newer},
      {"an older release", signed_manifest(key, manifest_lines("2.39.5", "release", archive)), false, key.public_key,
       ManifestVerdict::not_newer},
      {"a version that does not convert", signed_manifest(key, manifest_lines("4.0-beta", "release", archive)), false,
       key.public_key, ManifestVerdict::malformed},
      {"no key", signed_manifest(key, lines), false, nullptr, ManifestVerdict::bad_signature},
  };
  for (const Case& c : cases) {
    // A fresh manifest for each case keeps fields parsed earlier from influencing the verdict.
    UpdateManifest m;
    EXPECT_EQ(check_update_manifest(c.body, c.nightly, w(u"3.0"), c.key, m), c.verdict) << c.what;
  }
}

TEST(UpdateManifest, TheArchiveDigestTakenInPiecesMatchesOnlyTheSignedArchive) {
  SigningKey key;
  std::string archive;
  // 100000 bytes need several pieces at either size used below: seven of 16384, the last with 1696
  // bytes, or 101 of 999, the last with 100.
  for (int i = 0; i < 100000; ++i) archive.push_back(static_cast<char>(i * 31 + 7));
  UpdateManifest m;
  ASSERT_TRUE(parse_update_manifest(signed_manifest(key, manifest_lines("3.1", "release", archive)), m));
  auto digest_of = [&](const std::string& bytes, size_t piece) {
    // Each run needs its own digest, because matches can succeed only once per object.
    ArchiveDigest d;
    for (size_t at = 0; at < bytes.size(); at += piece) d.add(bytes.data() + at, std::min(piece, bytes.size() - at));
    return d.matches(m);
  };
  EXPECT_TRUE(digest_of(archive, 1 << 14));
  EXPECT_TRUE(digest_of(archive, 999));
  std::string altered = archive;
  // Flips one bit and leaves the size alone, so only the hash can tell the archives apart.
  altered[50000] ^= 1;
  EXPECT_FALSE(digest_of(altered, 1 << 14));
  EXPECT_FALSE(digest_of(archive.substr(0, archive.size() - 1), 1 << 14));
  EXPECT_FALSE(digest_of(archive + "x", 1 << 14));
  ArchiveDigest once;
  once.add(archive.data(), archive.size());
  EXPECT_TRUE(once.matches(m));
  // The second call fails on the same data, so a caller must keep the first answer instead of
  // asking again.
  EXPECT_FALSE(once.matches(m));
}

// The program's key is the publisher's: a manifest that a test key signed
// is an offer only to a check given that key.
TEST(UpdateSignature, OnlyTheKeyAManifestWasSignedWithAcceptsIt) {
  SigningKey key;
  const std::string body = signed_manifest(key, manifest_lines("9.0", "release", "PK\x03\x04 archive"));
  UpdateManifest m;
  // Body, channel and program version are the same in both calls, so the differing verdicts come
  // from the key alone.
  EXPECT_EQ(check_update_manifest(body, false, w(u"3.0"), update_public_key(), m), ManifestVerdict::bad_signature);
  EXPECT_EQ(check_update_manifest(body, false, w(u"3.0"), key.public_key, m), ManifestVerdict::offer);
}

}  // namespace

}  // namespace update_logic_test
