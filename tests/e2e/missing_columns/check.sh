# Nothing is created before the output phase.
[ ! -e output ]
