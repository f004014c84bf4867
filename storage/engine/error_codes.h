// The error codes the engine and its layers report, by name. The numbers are
// fixed: programs and users know them, and the message table in
// engine_error.cpp gives each its text. Codes the operating system returns
// (file I/O, locks) pass through unchanged; only the ones the engine raises by
// itself are named here.
#pragma once

namespace shelvix::storage::errc {

// Operating-system codes the engine raises for its own reasons.
inline constexpr int kFileNotFound = 2;
inline constexpr int kPathNotFound = 3;
inline constexpr int kAccessDenied = 5;  // also: writing a table opened read-only
inline constexpr int kWriteFault = 29;
inline constexpr int kReadFault = 30;
inline constexpr int kSharingViolation = 32;

// Run-time I/O codes.
inline constexpr int kDiskRead = 100;

// Table engine codes.
inline constexpr int kNotADbf = 210;
inline constexpr int kBadFieldDefinition = 211;  // "Invalid database field type encountered"
inline constexpr int kBeyondRange = 212;         // a record number or position outside the table
inline constexpr int kUnexpectedEnd = 213;       // the file ends before the records it counts
inline constexpr int kFileInUse = 214;
inline constexpr int kNoDatabase = 215;
inline constexpr int kOutOfMemory = 217;
inline constexpr int kInvalidParameter = 220;
inline constexpr int kIndexNotOpen = 221;
inline constexpr int kCorruptIndex = 222;
inline constexpr int kIndexVersion = 223;
inline constexpr int kExclusiveRequired = 225;
inline constexpr int kNoDiskSpace = 227;
inline constexpr int kInternal = 254;
inline constexpr int kInvalidSize = 266;

// Expression language codes (350-363).
inline constexpr int kFirstExpressionError = 350;
inline constexpr int kExpressionSyntax = 351;  // syntax and type errors of a compilation
inline constexpr int kWorkPoolOverflow = 354;  // a text result longer than 255 characters
inline constexpr int kDivideByZero = 358;
inline constexpr int kEmptyExpression = 359;
inline constexpr int kExpressionTooLong = 360;
inline constexpr int kNotLogical = 362;
inline constexpr int kLastExpressionError = 363;

// Memo codes.
inline constexpr int kInvalidMemoAddress = 1003;
inline constexpr int kDiskFull = 1004;
inline constexpr int kNoSpaceToPackMemo = 1012;
inline constexpr int kMemoLockFailed = 1017;
inline constexpr int kMemoUnlockFailed = 1018;
inline constexpr int kNoMemoField = 1019;

// Operations and locks.
inline constexpr int kInvalidOperation = 1103;
inline constexpr int kRecordNotLocked = 1200;
inline constexpr int kFileNotLocked = 1201;
inline constexpr int kSemaphore = 1202;

}  // namespace shelvix::storage::errc
