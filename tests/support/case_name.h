#ifndef TRIS_TESTS_CASE_NAME_H
#define TRIS_TESTS_CASE_NAME_H

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace tris_test {

// The first part of each case of a parameterised table: its name, which is
// the test's name and what failure messages show of the case (rather than
// its bytes, padding and all).
struct NamedCase {
  std::string name;
};

inline std::ostream& operator<<(std::ostream& out, const NamedCase& c) {
  return out << c.name;
}

}  // namespace tris_test

// Names each case of a table of NamedCase by its name, for
// INSTANTIATE_TEST_SUITE_P.
struct CaseName {
  template <class Case>
  std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
    return info.param.name;
  }
};

#endif  // TRIS_TESTS_CASE_NAME_H
