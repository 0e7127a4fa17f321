// Writes the ICC fuzz target's seeds: a display profile of each curve kind
// and input profiles of each table kind, into the folder given.
#include <string>

#include "core/testing/icc_writer.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const std::string dir = argv[1];
  using namespace zk_icc;
  bool ok = srgbMatrixProfile(gammaTag(2.2)).write(dir + "/matrix_gamma.icc");
  ok &= srgbMatrixProfile(curveTag(sampled(300, srgbToLinear))).write(dir + "/matrix_curve.icc");
  ok &= srgbTableProfile(mft2Tag(5, srgbGridXYZ(), 16, 16), "XYZ ").write(dir + "/mft2_xyz.icc");
  ok &= srgbTableProfile(mft2Tag(4, srgbGridLab()), "Lab ").write(dir + "/mft2_lab.icc");
  ok &= srgbTableProfile(mft1Tag(3, srgbGridLab()), "Lab ").write(dir + "/mft1_lab.icc");
  return ok ? 0 : 1;
}
