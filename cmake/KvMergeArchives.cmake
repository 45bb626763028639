# cmake -DAR=... -DRANLIB=... -DOUTPUT=... -DARCHIVES=<file naming one archive a line> -P KvMergeArchives.cmake
# Joins static libraries into one, keeping every member (ar's script mode adds whole
# archives, so members of the same name in two folders both stay).
set(script "CREATE ${OUTPUT}.tmp\n")
file(STRINGS ${ARCHIVES} archives)
foreach(archive IN LISTS archives)
  string(APPEND script "ADDLIB ${archive}\n")
endforeach()
string(APPEND script "SAVE\nEND\n")
file(WRITE ${OUTPUT}.mri "${script}")
file(REMOVE ${OUTPUT}.tmp)
execute_process(COMMAND ${AR} -M INPUT_FILE ${OUTPUT}.mri RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "${AR} could not join the libraries into ${OUTPUT}")
endif()
execute_process(COMMAND ${RANLIB} ${OUTPUT}.tmp)
file(RENAME ${OUTPUT}.tmp ${OUTPUT})
