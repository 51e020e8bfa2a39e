// fontconfig's functions as the fonts call them, each passing the call on to the library once it
// is open (see platform/system/late_library.h).
#include <fontconfig/fontconfig.h>

#include "platform/system/late_library.h"

namespace {

// One pointer for each fontconfig function defined below. decltype takes its type from the header
// without evaluating the expression, so naming the function here does not call it or need its
// address. The object has static storage and starts with null pointers, so calls must reach it
// through use().
struct Fontconfig {
  decltype(&FcCharSetAddChar) charSetAddChar;
  decltype(&FcCharSetCreate) charSetCreate;
  decltype(&FcCharSetDestroy) charSetDestroy;
  decltype(&FcCharSetHasChar) charSetHasChar;
  decltype(&FcConfigSubstitute) configSubstitute;
  decltype(&FcDefaultSubstitute) defaultSubstitute;
  decltype(&FcFini) fini;
  decltype(&FcFontMatch) fontMatch;
  decltype(&FcFontSetDestroy) fontSetDestroy;
  decltype(&FcFontSort) fontSort;
  decltype(&FcPatternAddBool) patternAddBool;
  decltype(&FcPatternAddCharSet) patternAddCharSet;
  decltype(&FcPatternAddInteger) patternAddInteger;
  decltype(&FcPatternAddString) patternAddString;
  decltype(&FcPatternCreate) patternCreate;
  decltype(&FcPatternDestroy) patternDestroy;
  decltype(&FcPatternGetBool) patternGetBool;
  decltype(&FcPatternGetCharSet) patternGetCharSet;
  decltype(&FcPatternGetInteger) patternGetInteger;
  decltype(&FcPatternGetString) patternGetString;
  decltype(&FcStrCmpIgnoreCase) strCmpIgnoreCase;
} fc;

// The name with the major version, which a system has without fontconfig's development files. It
// serves both the opening of the library and each lookup in resolve.
constexpr const char* kFile = "libfontconfig.so.1";

// Handed to the LateLibrary in use() as its callback. Each row pairs a field with a symbol name,
// and the compiler cannot check that string: "FcPatternAddBool" beside patternAddInteger would
// still build. A new function needs a field, a row here and a definition below.
void resolve(void* handle) {
  using device::resolveLate;
  resolveLate(fc.charSetAddChar, handle, kFile, "FcCharSetAddChar");
  resolveLate(fc.charSetCreate, handle, kFile, "FcCharSetCreate");
  resolveLate(fc.charSetDestroy, handle, kFile, "FcCharSetDestroy");
  resolveLate(fc.charSetHasChar, handle, kFile, "FcCharSetHasChar");
  resolveLate(fc.configSubstitute, handle, kFile, "FcConfigSubstitute");
  resolveLate(fc.defaultSubstitute, handle, kFile, "FcDefaultSubstitute");
  resolveLate(fc.fini, handle, kFile, "FcFini");
  resolveLate(fc.fontMatch, handle, kFile, "FcFontMatch");
  resolveLate(fc.fontSetDestroy, handle, kFile, "FcFontSetDestroy");
  resolveLate(fc.fontSort, handle, kFile, "FcFontSort");
  resolveLate(fc.patternAddBool, handle, kFile, "FcPatternAddBool");
  resolveLate(fc.patternAddCharSet, handle, kFile, "FcPatternAddCharSet");
  resolveLate(fc.patternAddInteger, handle, kFile, "FcPatternAddInteger");
  resolveLate(fc.patternAddString, handle, kFile, "FcPatternAddString");
  resolveLate(fc.patternCreate, handle, kFile, "FcPatternCreate");
  resolveLate(fc.patternDestroy, handle, kFile, "FcPatternDestroy");
  resolveLate(fc.patternGetBool, handle, kFile, "FcPatternGetBool");
  resolveLate(fc.patternGetCharSet, handle, kFile, "FcPatternGetCharSet");
  resolveLate(fc.patternGetInteger, handle, kFile, "FcPatternGetInteger");
  resolveLate(fc.patternGetString, handle, kFile, "FcPatternGetString");
  resolveLate(fc.strCmpIgnoreCase, handle, kFile, "FcStrCmpIgnoreCase");
}

// The language initialises the static once, on the first call, even with several threads, but
// openLateLibrary runs on each call. It comes before the return, so a caller reads its pointer
// from fc only afterwards.
const Fontconfig& use() {
  static device::LateLibrary library{kFile, resolve, {}};
  device::openLateLibrary(library);
  return fc;
}

}  // namespace

// This and the definitions after it repeat the header's signatures exactly, so they take its C
// linkage and callers link to them. With other parameters it would be a separate C++ overload.
FcBool FcCharSetAddChar(FcCharSet* set, FcChar32 ch) {
  return use().charSetAddChar(set, ch);
}
FcCharSet* FcCharSetCreate() {
  return use().charSetCreate();
}
void FcCharSetDestroy(FcCharSet* set) {
  use().charSetDestroy(set);
}
FcBool FcCharSetHasChar(const FcCharSet* set, FcChar32 ch) {
  return use().charSetHasChar(set, ch);
}
// fontRequest passes a null config, which means the current configuration, and calls this before
// FcDefaultSubstitute, which fills in what is still unset.
FcBool FcConfigSubstitute(FcConfig* config, FcPattern* pattern, FcMatchKind kind) {
  return use().configSubstitute(config, pattern, kind);
}
void FcDefaultSubstitute(FcPattern* pattern) {
  use().defaultSubstitute(pattern);
}
// Goes through use() too, so SdlFontCache's destructor reaches openLateLibrary even if no font was
// ever looked up. The pointers in fc stay set afterwards.
void FcFini() {
  use().fini();
}
FcPattern* FcFontMatch(FcConfig* config, FcPattern* pattern, FcResult* result) {
  return use().fontMatch(config, pattern, result);
}
// Also destroys the patterns in the set, so findFontFileWith copies the file's path out first.
void FcFontSetDestroy(FcFontSet* set) {
  use().fontSetDestroy(set);
}
FcFontSet* FcFontSort(FcConfig* config, FcPattern* pattern, FcBool trim, FcCharSet** chars,
                      FcResult* result) {
  return use().fontSort(config, pattern, trim, chars, result);
}
FcBool FcPatternAddBool(FcPattern* pattern, const char* object, FcBool value) {
  return use().patternAddBool(pattern, object, value);
}
FcBool FcPatternAddCharSet(FcPattern* pattern, const char* object, const FcCharSet* set) {
  return use().patternAddCharSet(pattern, object, set);
}
FcBool FcPatternAddInteger(FcPattern* pattern, const char* object, int value) {
  return use().patternAddInteger(pattern, object, value);
}
FcBool FcPatternAddString(FcPattern* pattern, const char* object, const FcChar8* value) {
  return use().patternAddString(pattern, object, value);
}
FcPattern* FcPatternCreate() {
  return use().patternCreate();
}
void FcPatternDestroy(FcPattern* pattern) {
  use().patternDestroy(pattern);
}
// Without a match value is left as it was; findFontFileWith relies on this by presetting FcTrue.
FcResult FcPatternGetBool(const FcPattern* pattern, const char* object, int n, FcBool* value) {
  return use().patternGetBool(pattern, object, n, value);
}
FcResult FcPatternGetCharSet(const FcPattern* pattern, const char* object, int n, FcCharSet** set) {
  return use().patternGetCharSet(pattern, object, n, set);
}
FcResult FcPatternGetInteger(const FcPattern* pattern, const char* object, int n, int* value) {
  return use().patternGetInteger(pattern, object, n, value);
}
// The string still belongs to the pattern, so it must be copied before FcPatternDestroy. n picks
// one of several values: findFontFile asks for family 0, 1 and so on until the answer is no longer
// FcResultMatch.
FcResult FcPatternGetString(const FcPattern* pattern, const char* object, int n, FcChar8** value) {
  return use().patternGetString(pattern, object, n, value);
}
int FcStrCmpIgnoreCase(const FcChar8* a, const FcChar8* b) {
  return use().strCmpIgnoreCase(a, b);
}
