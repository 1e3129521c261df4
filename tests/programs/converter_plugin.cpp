// Converter plug-ins for the tests, one source for three kinds:
// CONVERTER_CONVERTS writes path + ".converted"; CONVERTER_FAILS answers
// false with a message ("Unknown format: " + path, or, for a file whose
// name holds "long", 1000 units without a NUL); CONVERTER_NO_ENTRY exports
// no entry point.
#include <cstdio>
#include <string>

namespace {
std::string narrow(const char16_t* text) {
  std::string out;
  for (; *text != u'\0'; ++text) out.push_back(static_cast<char>(*text));
  return out;
}
}  // namespace

#if defined(CONVERTER_NO_ENTRY)
extern "C" __attribute__((visibility("default"))) int ConverterToDat(void) { return 1; }
#else
extern "C" __attribute__((visibility("default"))) bool ConverterToData(const char16_t* path, char16_t* message) {
  const std::string file = narrow(path);
#if defined(CONVERTER_CONVERTS)
  (void)message;
  FILE* out = std::fopen((file + ".converted").c_str(), "wb");
  if (out == nullptr) return false;
  std::fputs("converted\n", out);
  return std::fclose(out) == 0;
#else
  if (file.find("long") != std::string::npos) {
    for (int i = 0; i < 1000; ++i) message[i] = u'x';
    return false;
  }
  const std::string text = "Unknown format: " + file;
  for (size_t i = 0; i < text.size() && i < 900; ++i) message[i] = static_cast<unsigned char>(text[i]);
  return false;
#endif
}
#endif
