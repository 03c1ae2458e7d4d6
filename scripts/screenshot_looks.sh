# Sourced by the screenshots scripts. render_looks OUTPUT_DIR PROGRAM [ARGS...]
# runs PROGRAM once per look with its output folder as last argument:
# OUTPUT_DIR/scale-1, scale-1.5 and scale-2 (QT_SCALE_FACTOR) and dark (a dark
# palette at scale 1).
render_looks() {
  local out="$1"
  shift
  local look scale palette
  for look in scale-1 scale-1.5 scale-2 dark; do
    case "$look" in
      scale-*) scale="${look#scale-}" palette="" ;;
      dark) scale=1 palette=dark ;;
    esac
    QT_SCALE_FACTOR="$scale" SCREENSHOT_PALETTE="$palette" QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}" \
      "$@" "$out/$look"
  done
}
