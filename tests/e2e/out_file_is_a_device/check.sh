# The device is still there, and /dev/null is still the null device.
[ -c geraet ] && [ -c /dev/null ] && [ ! -e output ]
