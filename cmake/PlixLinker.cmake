# The lld linker, where the tool chain has it. The test programs are large
# (each links the static subsystems with their debug information), and lld
# links them several times faster than the default linker.
include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=lld PLIX_HAVE_LLD)
if(PLIX_HAVE_LLD)
  add_link_options(-fuse-ld=lld)
endif()
