// The update check's toolkit-free steps: version order, addresses, offer,
// archive entry names, installation with backups and its rollback, and the
// archive signature.
#include "code/app/update_logic.h"

#include <gtest/gtest.h>
#include <sodium.h>

#include <filesystem>
#include <string>

#include "code/app/zip_test_archive.h"
#include "core/utf8_text.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;
using testsupport::read_file_bytes;
using testsupport::write_file_bytes;

WString w(std::u16string_view s) { return wstring_from_utf16(s); }
WString wpath(const std::string& s) { return wstring_from_utf8(s); }

TEST(UpdateVersions, CompareAsPaddedNumberLists) {
  struct Case {
    std::u16string_view server, program;
    VersionOrder order;
  };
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
  ASSERT_TRUE(version_text_from_body(" \r\n3.0.1\r\n", v));
  EXPECT_EQ(v.view(), u"3.0.1");
  ASSERT_TRUE(version_text_from_body("", v));
  EXPECT_EQ(v.view(), u"");
  EXPECT_TRUE(version_text_from_body(std::string(kMaxVersionBodyBytes, ' '), v));
  EXPECT_FALSE(version_text_from_body(std::string(kMaxVersionBodyBytes + 1, '3'), v));
}

TEST(UpdateArchiveEntries, AbsoluteAndParentPartsAreRefused) {
  struct Case {
    std::u16string_view name;
    bool safe;
  };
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
  write_file_bytes(zip, ziptest::stored_zip({{"Tormeda", "x"}, {"lib/", ""}, {"/etc/evil", "y"}, {"../up", "z"}}));
  WStringArray names;
  ASSERT_TRUE(read_zip_entry_names(wpath(zip), names));
  ASSERT_EQ(names.count, 4u);
  EXPECT_EQ(names.data[1].view(), u"lib/");
  EXPECT_EQ(names.data[2].view(), u"/etc/evil");
  EXPECT_EQ(names.data[3].view(), u"../up");
  const std::string whole = ziptest::stored_zip({{"Tormeda", "x"}});
  for (const std::string& bad : {std::string("not a zip at all, not even close"), whole.substr(0, whole.size() - 30),
                                 std::string()}) {
    write_file_bytes(zip, bad);
    EXPECT_FALSE(read_zip_entry_names(wpath(zip), names));
  }
  EXPECT_FALSE(read_zip_entry_names(wpath(dir.file("missing.zip")), names));
}

// A program folder with its update folder inside.
struct ProgramFolder {
  testsupport::TempDir dir;
  std::string program() const { return dir.path().string() + "/"; }
  std::string updates() const { return program() + "Updates/"; }
  ProgramFolder() { fs::create_directories(updates()); }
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
  ASSERT_TRUE(install_update_files(wpath(f.program()), f.update_files({"Tormeda", "readme.txt"})));
  EXPECT_EQ(read_file_bytes(f.program() + "Tormeda"), "new program");
  EXPECT_EQ(read_file_bytes(f.program() + "Tormeda.old"), "old program");
  EXPECT_EQ(read_file_bytes(f.program() + "readme.txt"), "new file");
  EXPECT_FALSE(fs::exists(f.program() + "readme.txt.old"));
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
  ASSERT_FALSE(install_update_files(wpath(f.program()), f.update_files({"a", "b", "gone", "c"}), &failed));
  EXPECT_EQ(failed.view(), wpath(f.updates() + "gone").view());
  EXPECT_EQ(read_file_bytes(f.program() + "a"), "old a");
  EXPECT_EQ(read_file_bytes(f.program() + "a.old"), "older a");
  EXPECT_EQ(read_file_bytes(f.program() + "b"), "old b");
  EXPECT_FALSE(fs::exists(f.program() + "b.old"));
  // The update folder holds its files again for a later try.
  EXPECT_EQ(read_file_bytes(f.updates() + "a"), "new a");
  EXPECT_EQ(read_file_bytes(f.updates() + "b"), "new b");
  size_t entries = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(f.program())) ++entries;
  EXPECT_EQ(entries, 4u);  // a, a.old, b, Updates/
}

struct SigningKey {
  unsigned char public_key[crypto_sign_PUBLICKEYBYTES];
  unsigned char secret_key[crypto_sign_SECRETKEYBYTES];
  SigningKey() {
    EXPECT_GE(sodium_init(), 0);
    crypto_sign_keypair(public_key, secret_key);
  }
  std::string sign(const std::string& bytes) const {
    std::string sig(crypto_sign_BYTES, '\0');
    crypto_sign_detached(reinterpret_cast<unsigned char*>(sig.data()), nullptr,
                         reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), secret_key);
    return sig;
  }
};

TEST(UpdateSignature, OnlyAnUnalteredArchiveWithItsSignatureVerifies) {
  testsupport::TempDir dir;
  SigningKey key, other;
  const std::string archive = "PK\x03\x04 archive bytes";
  const std::string zip = dir.file("Tormeda_x64.zip"), sig = zip + ".sig";
  write_file_bytes(zip, archive);
  write_file_bytes(sig, key.sign(archive));
  EXPECT_TRUE(verify_update_signature(wpath(zip), wpath(sig), key.public_key));
  EXPECT_FALSE(verify_update_signature(wpath(zip), wpath(sig), other.public_key));
  // The program's own key did not make this signature.
  EXPECT_FALSE(verify_update_signature(wpath(zip), wpath(sig), update_public_key()));

  write_file_bytes(zip, archive + "x");
  EXPECT_FALSE(verify_update_signature(wpath(zip), wpath(sig), key.public_key));
  write_file_bytes(zip, archive);
  write_file_bytes(sig, key.sign(archive) + "\n");
  EXPECT_FALSE(verify_update_signature(wpath(zip), wpath(sig), key.public_key));
  fs::remove(sig);
  EXPECT_FALSE(verify_update_signature(wpath(zip), wpath(sig), key.public_key));
}

TEST(UpdateSignature, TheTestSeamReplacesTheKeyUntilReset) {
  SigningKey key;
  const unsigned char* own = update_public_key();
  set_update_public_key_for_tests(key.public_key);
  EXPECT_EQ(update_public_key(), key.public_key);
  set_update_public_key_for_tests(nullptr);
  EXPECT_EQ(update_public_key(), own);
}

}  // namespace
