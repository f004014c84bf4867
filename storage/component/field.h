// Typed fields of a dataset. A field reads and writes its value in the dataset's
// record buffer, which holds the record in dBase layout (ANSI text), so a value
// is always exactly what the table will store. The classes follow the field
// mapping of dBase types: C string, D date, N/F with decimals float, N/F
// without decimals integer, L Boolean, M memo.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace shelvix::storage {

class Dataset;

enum class FieldType { String, Integer, Float, Date, Boolean, Memo };

struct CalendarDate {
  int year = 0;
  int month = 0;
  int day = 0;
  bool operator==(const CalendarDate&) const = default;
};

// Whether the date exists in the proleptic Gregorian calendar (years 1-9999).
bool isValidDate(const CalendarDate& d);

class Field {
 public:
  virtual ~Field() = default;
  Field(const Field&) = delete;
  Field& operator=(const Field&) = delete;

  const std::string& name() const { return name_; }
  FieldType type() const { return type_; }
  int number() const { return number_; }  // 1-based, in table order
  int width() const { return width_; }    // bytes in the record
  int decimals() const { return decimals_; }
  int size() const { return type_ == FieldType::String ? width_ : 0; }  // dataset size
  char dbfType() const { return dbfType_; }

  // The stored bytes, as the table holds them (ANSI).
  std::string_view raw() const;
  // True when the stored bytes are all blank.
  bool isNull() const;

  virtual std::string asString() const;
  virtual void setAsString(std::string_view text);
  virtual std::int32_t asInteger() const;
  virtual void setAsInteger(std::int32_t value);
  virtual double asFloat() const;
  virtual void setAsFloat(double value);
  virtual bool asBoolean() const;
  virtual void setAsBoolean(bool value);
  virtual std::optional<CalendarDate> asDate() const;
  virtual void setAsDate(std::optional<CalendarDate> value);
  void clear();

 protected:
  Field(Dataset& owner, std::string name, FieldType type, char dbfType, int number, int offset, int width,
        int decimals);
  // Writes `bytes` (padded or cut to the width) into the edit buffer.
  void store(std::string_view bytes, bool rightAligned = false);
  [[noreturn]] void conversionError(const char* target) const;
  Dataset& owner_;

 private:
  friend class Dataset;
  std::string name_;
  FieldType type_;
  char dbfType_;
  int number_;
  int offset_;
  int width_;
  int decimals_;
};

class StringField : public Field {
 public:
  StringField(Dataset& owner, std::string name, int number, int offset, int width);
};

// N or F without decimals: a 32-bit integer.
class IntegerField : public Field {
 public:
  IntegerField(Dataset& owner, std::string name, char dbfType, int number, int offset, int width);
  std::string asString() const override;
  void setAsString(std::string_view text) override;
  std::int32_t asInteger() const override;
  void setAsInteger(std::int32_t value) override;
  double asFloat() const override;
  void setAsFloat(double value) override;
};

// N or F with decimals.
class FloatField : public Field {
 public:
  FloatField(Dataset& owner, std::string name, char dbfType, int number, int offset, int width, int decimals);
  std::string asString() const override;
  void setAsString(std::string_view text) override;
  std::int32_t asInteger() const override;
  double asFloat() const override;
  void setAsFloat(double value) override;
  void setAsInteger(std::int32_t value) override { setAsFloat(value); }
};

// D: YYYYMMDD, blank when empty.
class DateField : public Field {
 public:
  DateField(Dataset& owner, std::string name, int number, int offset);
  std::string asString() const override;  // in the engine's short date format
  void setAsString(std::string_view text) override;
  std::optional<CalendarDate> asDate() const override;
  void setAsDate(std::optional<CalendarDate> value) override;
};

// L: "T"/"F" when written; T, t, Y, y read as true.
class BooleanField : public Field {
 public:
  BooleanField(Dataset& owner, std::string name, int number, int offset);
  std::string asString() const override;
  void setAsString(std::string_view text) override;
  bool asBoolean() const override;
  void setAsBoolean(bool value) override;
};

// M: the record holds the memo's first block number; the contents are reached
// through the table's memo operations.
class MemoField : public Field {
 public:
  MemoField(Dataset& owner, std::string name, int number, int offset);
  std::int32_t blockNumber() const;
  std::string asString() const override;  // the memo's contents
  void setAsString(std::string_view text) override;
};

// Date text in a format of DD, MM, YY, YYYY parts; empty for no date.
std::string formatDate(const std::optional<CalendarDate>& date, const std::string& format);
// Parses date text in that format; nullopt when it is not a valid date.
std::optional<CalendarDate> parseDate(std::string_view text, const std::string& format);

}  // namespace shelvix::storage
