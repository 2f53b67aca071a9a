from support.profile import Scenario


class VectorScenario(Scenario):
    def check_vectors(self, vectors):
        """Each (algorithm, message, value) holds for the message whole, and cut across block borders."""
        for algorithm, message, value in vectors:
            cuts = [[message], [message[:1], b"", message[1:33], message[33:]]]
            results = self.profile.run("digests.js", [{"algorithm": algorithm, "pieces": cut} for cut in cuts])
            self.assertEqual([result["value"] for result in results], [value.upper()] * 2, algorithm)
