# Varnu's own sources, compiled once into the shared-code target.
set(VARNU_SOURCES
    shared/processor/ParameterCatalogue.cpp
    shared/processor/VarnuProcessor.cpp
    shared/processor/VarnuProcessorParameters.cpp
    shared/processor/VarnuProcessorState.cpp
    shared/processor/VarnuProcessorMidi.cpp
    shared/engine/VarnuProcessorChain.cpp
    shared/engine/AmpModel.cpp
    shared/engine/AmpVoicing.cpp
    shared/engine/DelayUnit.cpp
    shared/engine/DriveCircuit.cpp
    shared/engine/InputBoost.cpp
    shared/engine/ReverbUnit.cpp
    shared/engine/TunerThread.cpp
    shared/editor/VarnuEditor.cpp
)
list(TRANSFORM VARNU_SOURCES PREPEND "${CMAKE_CURRENT_LIST_DIR}/../")
