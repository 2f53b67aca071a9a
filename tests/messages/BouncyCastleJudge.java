// Usage: BouncyCastleJudge FOLDER NAME...
// Verifies every FOLDER/*.ours against FOLDER/content, printing its name and its count of signers.
// Then makes CAdES-BES messages, FOLDER/*.theirs, with each NAME.key and NAME.crt and with all.

import java.nio.file.*;
import java.security.*;
import java.util.*;
import org.bouncycastle.asn1.*;
import org.bouncycastle.asn1.cms.*;
import org.bouncycastle.asn1.ess.*;
import org.bouncycastle.asn1.pkcs.PKCSObjectIdentifiers;
import org.bouncycastle.asn1.pkcs.PrivateKeyInfo;
import org.bouncycastle.cert.X509CertificateHolder;
import org.bouncycastle.cms.*;
import org.bouncycastle.cms.jcajce.*;
import org.bouncycastle.jce.provider.BouncyCastleProvider;
import org.bouncycastle.operator.jcajce.*;

public class BouncyCastleJudge {
  static final ASN1ObjectIdentifier SIGNING_CERTIFICATE = PKCSObjectIdentifiers.id_aa_signingCertificateV2;
  static final Map<String, String> SIGNATURE_OF_KEY = Map.of(
      "1.2.643.7.1.1.1.1", "GOST3411-2012-256WITHECGOST3410-2012-256",
      "1.2.643.7.1.1.1.2", "GOST3411-2012-512WITHECGOST3410-2012-512",
      "1.2.840.113549.1.1.1", "SHA256WITHRSA");

  static Path folder;
  static byte[] content;

  public static void main(String[] arguments) throws Exception {
    Security.insertProviderAt(new BouncyCastleProvider(), 1);
    folder = Path.of(arguments[0]);
    content = read("content");
    for (Path file : Files.newDirectoryStream(folder, "*.ours")) {
      System.out.println(file.getFileName() + " " + verify(file));
    }
    List<String> names = List.of(arguments).subList(1, arguments.length);
    for (String name : names) sign(name, List.of(name));
    sign("all", names);
  }

  static byte[] read(String name) throws Exception {
    return Files.readAllBytes(folder.resolve(name));
  }

  static void require(boolean condition, Object what) {
    if (!condition) throw new IllegalStateException("refused: " + what);
  }

  static int verify(Path file) throws Exception {
    byte[] encoded = Files.readAllBytes(file);
    CMSSignedData message = new CMSSignedData(encoded);
    require(message.isDetachedSignature() == file.getFileName().toString().contains("detached"), file);
    if (message.isDetachedSignature()) message = new CMSSignedData(new CMSProcessableByteArray(content), encoded);
    require(Arrays.equals((byte[]) message.getSignedContent().getContent(), content), file);
    for (SignerInformation signer : message.getSignerInfos()) {
      X509CertificateHolder certificate = message.getCertificates().getMatches(null).stream()
          .filter(candidate -> signer.getSID().match(candidate)).findFirst().get();
      require(signer.verify(new JcaSimpleSignerInfoVerifierBuilder().build(certificate)), file);
      ESSCertIDv2 id = SigningCertificateV2.getInstance(
          signer.getSignedAttributes().get(SIGNING_CERTIFICATE).getAttributeValues()[0]).getCerts()[0];
      require(Arrays.equals(id.getCertHash(), hash(id.getHashAlgorithm().getAlgorithm().getId(), certificate)), file);
    }
    return message.getSignerInfos().size();
  }

  static byte[] hash(String algorithm, X509CertificateHolder certificate) throws Exception {
    return MessageDigest.getInstance(algorithm).digest(certificate.getEncoded());
  }

  static void sign(String label, List<String> names) throws Exception {
    for (boolean attached : List.of(true, false)) {
      CMSSignedDataGenerator generator = new CMSSignedDataGenerator();
      for (String name : names) addSigner(generator, name);
      Files.write(folder.resolve(label + (attached ? "-attached" : "-detached") + ".theirs"),
                  generator.generate(new CMSProcessableByteArray(content), attached).getEncoded());
    }
  }

  static void addSigner(CMSSignedDataGenerator generator, String name) throws Exception {
    X509CertificateHolder certificate = new X509CertificateHolder(read(name + ".crt"));
    PrivateKeyInfo key = PrivateKeyInfo.getInstance(read(name + ".key"));
    Attribute id = new Attribute(
        SIGNING_CERTIFICATE, new DERSet(new SigningCertificateV2(new ESSCertIDv2(hash("SHA-256", certificate)))));
    generator.addCertificate(certificate);
    generator.addSignerInfoGenerator(new JcaSimpleSignerInfoGeneratorBuilder()
        .setSignedAttributeGenerator(new AttributeTable(id))
        .build(SIGNATURE_OF_KEY.get(key.getPrivateKeyAlgorithm().getAlgorithm().getId()),
               BouncyCastleProvider.getPrivateKey(key), certificate));
  }
}
