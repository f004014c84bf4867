// shelvix-wine-printer: gives a Wine prefix that has no printer one, so that the
// Windows build's print preview (which needs a default printer to lay out its
// pages) and printing can be tried there. The printer is a PostScript printer
// on Wine's own driver (wineps.drv) printing to the FILE: port, described by
// the generic PPD that Wine's winspool.drv carries as a resource. Nothing is
// changed when a default printer exists already.
//
//   shelvix-wine-printer        (run through scripts/wine-run.sh)
//
// Exit status 0 when a default printer is set up at the end, 1 otherwise.
#include <windows.h>
#include <winspool.h>

#include <cstdio>
#include <string>

namespace {

const wchar_t kPrinter[] = L"Shelvix Test Printer";
const wchar_t kDriver[] = L"Shelvix PostScript";

bool hasDefaultPrinter() {
  DWORD size = 0;
  GetDefaultPrinterW(nullptr, &size);
  if (size == 0) return false;
  std::wstring name(size, L'\0');
  return GetDefaultPrinterW(name.data(), &size) != 0;
}

// Writes Wine's generic PPD to the temporary folder; returns its path, or
// nothing when winspool.drv carries none.
std::wstring writeGenericPpd() {
  HMODULE spool = GetModuleHandleW(L"winspool.drv");
  HRSRC found = spool ? FindResourceW(spool, MAKEINTRESOURCEW(1), L"PPDFILE") : nullptr;
  HGLOBAL loaded = found ? LoadResource(spool, found) : nullptr;
  const void* bytes = loaded ? LockResource(loaded) : nullptr;
  if (!bytes) return {};
  wchar_t folder[MAX_PATH];
  if (GetTempPathW(MAX_PATH, folder) == 0) return {};
  std::wstring path = std::wstring(folder) + L"shelvix-generic.ppd";
  HANDLE out = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (out == INVALID_HANDLE_VALUE) return {};
  DWORD written = 0;
  const DWORD size = SizeofResource(spool, found);
  const bool ok = WriteFile(out, bytes, size, &written, nullptr) && written == size;
  CloseHandle(out);
  return ok ? path : std::wstring();
}

bool fail(const char* what) {
  std::fprintf(stderr, "shelvix-wine-printer: %s failed (error %lu)\n", what, GetLastError());
  return false;
}

bool addPrinter() {
  const std::wstring ppd = writeGenericPpd();
  if (ppd.empty()) return fail("extracting the generic PPD from winspool.drv");
  wchar_t wineps[] = L"wineps.drv", raw[] = L"RAW";
  DRIVER_INFO_3W driver{};
  driver.cVersion = 3;
  driver.pName = const_cast<wchar_t*>(kDriver);
  driver.pDriverPath = wineps;
  driver.pDataFile = const_cast<wchar_t*>(ppd.c_str());
  driver.pConfigFile = wineps;
  driver.pDefaultDataType = raw;
  if (!AddPrinterDriverExW(nullptr, 3, reinterpret_cast<BYTE*>(&driver), APD_COPY_NEW_FILES | APD_COPY_FROM_DIRECTORY))
    return fail("AddPrinterDriverExW");
  wchar_t port[] = L"FILE:", processor[] = L"WinPrint", comment[] = L"Print preview tests under Wine";
  PRINTER_INFO_2W info{};
  info.pPrinterName = const_cast<wchar_t*>(kPrinter);
  info.pPortName = port;
  info.pDriverName = const_cast<wchar_t*>(kDriver);
  info.pComment = comment;
  info.pPrintProcessor = processor;
  info.pDatatype = raw;
  info.Attributes = PRINTER_ATTRIBUTE_LOCAL | PRINTER_ATTRIBUTE_DIRECT;
  HANDLE printer = AddPrinterW(nullptr, 2, reinterpret_cast<BYTE*>(&info));
  if (!printer && GetLastError() != ERROR_PRINTER_ALREADY_EXISTS) return fail("AddPrinterW");
  if (printer) ClosePrinter(printer);
  if (!SetDefaultPrinterW(kPrinter)) return fail("SetDefaultPrinterW");
  return true;
}

}  // namespace

int main() {
  if (hasDefaultPrinter()) {
    std::printf("shelvix-wine-printer: a default printer exists already\n");
    return 0;
  }
  if (!addPrinter() || !hasDefaultPrinter()) return 1;
  std::printf("shelvix-wine-printer: default printer \"%ls\" added\n", kPrinter);
  return 0;
}
