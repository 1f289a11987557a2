# Writes a scratch copy of the device's operation list (SOURCE) to DESTINATION with two operations
# added as its first rows, so that every expansion of the list meets them: a SEND row with a default
# body that the null device overrides and the recording device prints, and a PURE row that every
# concrete device must implement.
file(READ "${SOURCE}" list)
set(head "#define ORVIX_GFX_DEVICE_OPERATIONS(X, ctx) \\\n")
set(row "    X(ctx, void, SetScratchValue, (int32_t value, bool flag), (value, flag), , BODY, OWN, PRINT(value, flag), SEND(10999, kNone, m_Serializing, (Copy<int32_t>, AsBool32))) \\\n")
string(APPEND row "    X(ctx, void, SetScratchMode, (int32_t mode), (mode), , PURE, OWN, PRINT(mode), SEND(10998, kNone, m_Serializing, (Copy<int32_t>))) \\\n")
string(FIND "${list}" "${head}" at)
if(at LESS 0)
  message(FATAL_ERROR "${SOURCE} no longer starts its list with: ${head}")
endif()
string(REPLACE "${head}" "${head}${row}" list "${list}")
file(WRITE "${DESTINATION}.new" "${list}")
file(COPY_FILE "${DESTINATION}.new" "${DESTINATION}" ONLY_IF_DIFFERENT)
file(REMOVE "${DESTINATION}.new")
