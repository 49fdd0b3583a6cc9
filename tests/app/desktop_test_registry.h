// The desktop test classes by name, so that each runs as a process of its own.
#pragma once

#include <QtCore/QObject>
#include <functional>
#include <memory>
#include <vector>

namespace krovane::test {

struct TestClass {
  const char* name;
  std::function<std::unique_ptr<QObject>()> make;
};

inline std::vector<TestClass>& TestClasses() {
  static std::vector<TestClass> classes;
  return classes;
}

struct RegisterTestClass {
  RegisterTestClass(const char* name, std::function<std::unique_ptr<QObject>()> make) {
    TestClasses().push_back({name, std::move(make)});
  }
};

}  // namespace krovane::test

#define KROVANE_DESKTOP_TEST(Class, name)                           \
  static const ::krovane::test::RegisterTestClass kRegister##Class( \
      name, [] { return std::unique_ptr<QObject>(new Class); })
