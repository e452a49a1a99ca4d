#pragma once
// What the station tables promise after every commit, whatever came off the air or out of a file:
// every count within its table's capacity, every record at its table's width (the own record may
// still be empty before the configuration is read), the special indexes on records that exist (or
// -1), the received-line ring and the TNC line queue within their bounds.
//
// Checked builds (debug and sanitizer, where NDEBUG is not defined) check the promises when a
// commit to the tables ends and stop the program at the first one broken; release builds check
// nothing and pay nothing. The fuzz targets ask brokenTableInvariant after every input.

#include <string>

struct Station;

// The first promise the tables break, as a short text naming it; empty when all hold.
std::string brokenTableInvariant(const Station& st);

// In checked builds: prints the broken promise on standard error and aborts. Nothing otherwise.
void checkTableInvariants(const Station& st);

// One commit to the tables: a procedure that moves several tables together holds one for its
// whole run. Commits nest; when the outermost ends normally the tables are whole again and are
// checked (an exception leaves its commit unchecked: the error's recovery decides what follows).
// While one is open, a quit request (window closed, signal) waits for its end.
class TableCommit {
 public:
  explicit TableCommit(Station& st);
  ~TableCommit();
  TableCommit(const TableCommit&) = delete;
  TableCommit& operator=(const TableCommit&) = delete;

 private:
  Station& st_;
  int exceptions_;
};
