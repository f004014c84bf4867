/*
 * Builds the book table's data deterministically. makeBook draws each field except ISBN and PIC
 * from an XorShift32 stream in a fixed order. Records drawn in order from the same seed therefore
 * come out the same. isbnOf and memoOf depend only on the record number. recordImage lays the
 * field texts into a fixed-width image. seekKeys draws ISBNs of records 1..m from a second seeded
 * stream.
 */
#include "bench/book_generator.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>

namespace shelvix::bench {
namespace {

// Each list's size equals the bound passed to rnd where it is used (32, 16 or 20), so resizing a
// list means changing that bound too.
constexpr std::array<const char*, 32> kTitleWords = {
    "The",    "Secret",    "Garden",  "Night",   "River", "Lost",   "City",   "Shadow", "Winter", "Road",  "House",
    "Silent", "Dark",      "Star",    "Island",  "Last",  "Storm",  "Glass",  "Golden", "Empire", "Ocean", "Fire",
    "Stone",  "Forgotten", "Journey", "Kingdom", "Moon",  "Hidden", "Voyage", "Crown",  "Mirror", "Wild"};

constexpr std::array<const char*, 32> kGiven = {
    "James",   "Mary",      "John",    "Patricia", "Robert",  "Jennifer", "Michael", "Linda",
    "William", "Elizabeth", "David",   "Barbara",  "Richard", "Susan",    "Joseph",  "Jessica",
    "Thomas",  "Sarah",     "Charles", "Karen",    "Daniel",  "Nancy",    "Matthew", "Lisa",
    "Anthony", "Betty",     "Mark",    "Margaret", "Paul",    "Sandra",   "Steven",  "Ashley"};

constexpr std::array<const char*, 32> kSurname = {
    "Smith",     "Johnson",  "Williams",  "Brown",   "Jones",    "Garcia",   "Miller",   "Davis",
    "Rodriguez", "Martinez", "Hernandez", "Lopez",   "Gonzalez", "Wilson",   "Anderson", "Thomas",
    "Taylor",    "Moore",    "Jackson",   "Martin",  "Lee",      "Perez",    "Thompson", "White",
    "Harris",    "Sanchez",  "Clark",     "Ramirez", "Lewis",    "Robinson", "Walker",   "Young"};

constexpr std::array<const char*, 16> kPublisherList = {
    "Penguin", "HarperCollins", "Random House",  "Simon & Schuster", "Macmillan", "Hachette",  "Scholastic",
    "Wiley",   "Bloomsbury",    "Faber & Faber", "Vintage",          "Orbit",     "Tor Books", "Del Rey",
    "Bantam",  "Puffin"};

constexpr std::array<const char*, 20> kGenreList = {
    "Fiction",   "Mystery", "Thriller", "Romance",    "Science Fiction", "Fantasy",  "Horror",
    "Biography", "History", "Poetry",   "Drama",      "Adventure",       "Children", "Young Adult",
    "Travel",    "Cooking", "Science",  "Philosophy", "Religion",        "Humor"};

std::string fullName(XorShift32& rng) {
  // The given name is drawn in its own statement because the order of evaluation inside one `+`
  // expression is unspecified, and the draw order must not change.
  std::string given = kGiven[rng.rnd(32)];
  return given + " " + kSurname[rng.rnd(32)];
}

std::string padded(std::uint32_t value, int width) {
  std::string s = std::to_string(value);
  // Pads on the left and never cuts: padded(7, 2) is "07" and padded(123, 2) is "123".
  if (static_cast<int>(s.size()) < width) s.insert(0, width - s.size(), '0');
  return s;
}

}  // namespace

const std::vector<storage::FieldDef>& bookFields() {
  // The widths add up to 305, which with the deletion flag gives kBookRecordSize (306).
  static const std::vector<storage::FieldDef> fields = {
      {"TITLE", 'C', 30, 0}, {"AUTHOR", 'C', 30, 0},    {"AUTHOR_2", 'C', 30, 0}, {"AUTHOR_3", 'C', 30, 0},
      {"ISBN", 'C', 15, 0},  {"PAGES", 'C', 4, 0},      {"MOVIE", 'C', 30, 0},    {"WEBPAGE", 'C', 50, 0},
      {"PIC", 'M', 10, 0},   {"PUBLISHER", 'C', 30, 0}, {"FIRST_ED", 'C', 10, 0}, {"PRICE", 'C', 6, 0},
      {"GENRE", 'C', 30, 0}};
  return fields;
}

std::string isbnOf(std::uint32_t i) {
  // Widened to 64 bits before multiplying. For i = 1 this gives 387420489, so t = "978387420489".
  const std::uint32_t b = static_cast<std::uint32_t>((std::uint64_t{i} * 387420489u) % 1000000000u);
  std::string t = "978" + padded(b, 9);
  int sum = 0;
  // Weights alternate 1, 3. For "978387420489" the sum is 133, so the check digit is (10 - 3) % 10
  // = 7.
  for (int k = 1; k <= 12; ++k) sum += (t[k - 1] - '0') * ((k % 2 == 1) ? 1 : 3);
  // The outer % 10 makes a sum ending in 0 give check digit 0 instead of 10.
  t += static_cast<char>('0' + (10 - sum % 10) % 10);
  return t;
}

Book makeBook(XorShift32& rng, std::uint32_t i) {
  Book b;
  b.number = i;
  auto& f = b.text;

  // 1. TITLE
  const std::uint32_t words = 1 + rng.rnd(4);
  std::string title;
  for (std::uint32_t w = 0; w < words; ++w) {
    if (w) title += ' ';
    title += kTitleWords[rng.rnd(32)];
  }
  // Four words can pass 30 characters, e.g. "Forgotten Forgotten Forgotten Wild", so the title is
  // cut to the field width.
  if (title.size() > 30) title.resize(30);
  f[kTitle] = std::move(title);

  // 2. AUTHOR
  if (rng.rnd(8) == 0) {
    // One author in eight is a surname alone, kept as listed, in capitals, or in lower case,
    // according to c.
    std::string s = kSurname[rng.rnd(32)];
    const std::uint32_t c = rng.rnd(3);
    for (char& ch : s) {
      if (c == 1) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
      if (c == 2) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    }
    f[kAuthor] = std::move(s);
  } else {
    f[kAuthor] = fullName(rng);
  }

  // 3./4. AUTHOR_2, AUTHOR_3
  if (rng.rnd(4) == 0) f[kAuthor2] = fullName(rng);
  // fullName draws only when its branch is taken, so the number of draws per record varies; this
  // is why records must be built in order.
  if (rng.rnd(16) == 0) f[kAuthor3] = fullName(rng);

  // 5. ISBN (no draw)
  f[kIsbn] = isbnOf(i);

  // 6. PAGES
  f[kPages] = std::to_string(40 + rng.rnd(960));

  // 7. MOVIE
  f[kMovie] = std::string(1, rng.rnd(10) == 0 ? 'Y' : 'N');

  // 8. WEBPAGE
  if (rng.rnd(4) != 0) f[kWebpage] = "https://books.example.org/" + f[kIsbn];

  // 9. PIC (no draw)
  b.hasMemo = (i % 10 == 0);

  // 10. PUBLISHER
  f[kPublisher] = kPublisherList[rng.rnd(16)];

  // 11. FIRST_ED: year, then month, then day
  const std::uint32_t y = 1900 + rng.rnd(125);
  const std::uint32_t mo = 1 + rng.rnd(12);
  const std::uint32_t d = 1 + rng.rnd(28);
  // Day is at most 28, so every month gives a valid date, e.g. "1905-03-09".
  f[kFirstEd] = padded(y, 4) + "-" + padded(mo, 2) + "-" + padded(d, 2);

  // 12. PRICE
  const std::uint32_t c = 100 + rng.rnd(9900);
  // c runs from 100 to 9999 cents: c = 1205 gives "12.05", and the widest, "99.99", fits the
  // 6-wide field.
  f[kPrice] = std::to_string(c / 100) + "." + padded(c % 100, 2);

  // 13. GENRE
  f[kGenre] = kGenreList[rng.rnd(20)];
  return b;
}

std::vector<Book> makeBooks(std::uint32_t count) {
  std::vector<Book> books;
  books.reserve(count);
  // A fresh stream on kRecordSeed, the same stream the table builders use, so these books match
  // the records on file.
  XorShift32 rng(kRecordSeed);
  for (std::uint32_t i = 1; i <= count; ++i) books.push_back(makeBook(rng, i));
  return books;
}

std::string memoOf(std::uint32_t i) {
  std::string memo(2048, '\0');
  // Depends only on i and the position, drawing nothing; record 10 starts with bytes 70, 83, 96.
  for (std::uint32_t k = 0; k < 2048; ++k) memo[k] = static_cast<char>((i * 7u + k * 13u) % 256u);
  return memo;
}

std::string recordImage(const Book& book) {
  // Starts as all spaces, so the deletion flag and the empty PIC text stay blank.
  std::string image(kBookRecordSize, ' ');
  std::size_t offset = 1;  // deletion flag stays blank
  const auto& fields = bookFields();
  for (int n = 1; n <= kBookFieldCount; ++n) {
    const auto width = static_cast<std::size_t>(fields[n - 1].length);
    const std::string& value = book.text[n];
    // Replaces exactly as many characters as it inserts, so the image stays 306 long; longer
    // values are cut to the field width.
    image.replace(offset, std::min(value.size(), width), value, 0, std::min(value.size(), width));
    offset += width;
  }
  return image;
}

std::vector<std::string> seekKeys(std::uint32_t n, std::uint32_t m) {
  std::vector<std::string> keys;
  keys.reserve(n / 10);
  XorShift32 rng(kSeekSeed);
  // Gives n / 10 keys (none when n < 10), each the ISBN of a record drawn from 1..m.
  for (std::uint32_t j = 1; j <= n / 10; ++j) keys.push_back(isbnOf(1 + rng.rnd(m)));
  return keys;
}

}  // namespace shelvix::bench
