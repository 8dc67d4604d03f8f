#ifndef TRIS_TESTS_CASE_NAME_H
#define TRIS_TESTS_CASE_NAME_H

#include <gtest/gtest.h>

#include <string>

// Names each case of a parameterised table by its `name` member, for
// INSTANTIATE_TEST_SUITE_P.
struct CaseName {
  template <class Case>
  std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
    return info.param.name;
  }
};

#endif  // TRIS_TESTS_CASE_NAME_H
