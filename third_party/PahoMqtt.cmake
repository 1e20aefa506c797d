# Paho MQTT C, the asynchronous client (paho-mqtt3a), without TLS, as target
# paho_mqtt3a. Windows: built statically here from the release in
# paho.mqtt.c-1.3.12/ (kept exactly as released; its own build files are not
# used). Native: Debian's libpaho-mqtt-dev.

if(WIN32)
  set(paho_src ${CMAKE_CURRENT_SOURCE_DIR}/paho.mqtt.c-1.3.12/src)
  set(paho_out ${CMAKE_CURRENT_BINARY_DIR}/paho)
  file(STRINGS ${CMAKE_CURRENT_SOURCE_DIR}/paho.mqtt.c-1.3.12/version.major paho_major)
  file(STRINGS ${CMAKE_CURRENT_SOURCE_DIR}/paho.mqtt.c-1.3.12/version.minor paho_minor)
  file(STRINGS ${CMAKE_CURRENT_SOURCE_DIR}/paho.mqtt.c-1.3.12/version.patch paho_patch)
  set(CLIENT_VERSION ${paho_major}.${paho_minor}.${paho_patch})
  set(BUILD_TIMESTAMP "static build")
  configure_file(${paho_src}/VersionInfo.h.in ${paho_out}/private/VersionInfo.h @ONLY)
  # Our code sees the public headers only: the library's source folder also
  # holds a Log.h, Thread.h ... that would shadow our own headers.
  foreach(header MQTTAsync.h MQTTClientPersistence.h MQTTProperties.h MQTTReasonCodes.h
                 MQTTSubscribeOpts.h MQTTExportDeclarations.h)
    configure_file(${paho_src}/${header} ${paho_out}/include/${header} COPYONLY)
  endforeach()

  # The sources of the release's paho-mqtt3a-static target.
  set(paho_sources MQTTTime.c MQTTProtocolClient.c Clients.c utf-8.c MQTTPacket.c MQTTPacketOut.c
    Messages.c Tree.c Socket.c Log.c MQTTPersistence.c Thread.c MQTTProtocolOut.c
    MQTTPersistenceDefault.c SocketBuffer.c LinkedList.c MQTTProperties.c MQTTReasonCodes.c
    Base64.c SHA1.c WebSocket.c Proxy.c StackTrace.c Heap.c MQTTAsync.c MQTTAsyncUtils.c)
  list(TRANSFORM paho_sources PREPEND ${paho_src}/)
  add_library(paho_mqtt3a STATIC ${paho_sources})
  target_include_directories(paho_mqtt3a PRIVATE ${paho_src} ${paho_out}/private)
  target_include_directories(paho_mqtt3a SYSTEM PUBLIC ${paho_out}/include)
  target_compile_definitions(paho_mqtt3a PUBLIC PAHO_MQTT_STATIC=1
    PRIVATE _CRT_SECURE_NO_DEPRECATE WIN32_LEAN_AND_MEAN)
  target_compile_options(paho_mqtt3a PRIVATE -w)
  target_link_libraries(paho_mqtt3a PUBLIC ws2_32 crypt32 rpcrt4)
else()
  find_path(PAHO_MQTT_INCLUDE_DIR MQTTAsync.h REQUIRED)
  find_library(PAHO_MQTT3A_LIBRARY paho-mqtt3a REQUIRED)
  add_library(paho_mqtt3a INTERFACE)
  target_include_directories(paho_mqtt3a SYSTEM INTERFACE ${PAHO_MQTT_INCLUDE_DIR})
  target_link_libraries(paho_mqtt3a INTERFACE ${PAHO_MQTT3A_LIBRARY})
endif()
