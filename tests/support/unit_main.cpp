// Runs each GoogleTest case in a throwaway profile, where no dialog gets an answer.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

class ThrowawayProfile : public testing::EmptyTestEventListener {
  void OnTestStart(const testing::TestInfo&) override {
    std::string pattern = std::filesystem::temp_directory_path() / "zavuzed-XXXXXX";
    folder_ = mkdtemp(pattern.data());
    setenv("ZAVUZED_HOME", (folder_ / "user").c_str(), /*overwrite=*/1);
    setenv("ZAVUZED_MACHINE_HOME", (folder_ / "machine").c_str(), /*overwrite=*/1);
    setenv("ZAVUZED_PINENTRY", (folder_ / "no-such-program").c_str(), /*overwrite=*/1);
  }

  void OnTestEnd(const testing::TestInfo&) override { std::filesystem::remove_all(folder_); }

  std::filesystem::path folder_;
};

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  testing::UnitTest::GetInstance()->listeners().Append(new ThrowawayProfile);
  return RUN_ALL_TESTS();
}
